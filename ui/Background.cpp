/*
 * Turns the current level's number into one picture and puts it on the Image, the SpriteRenderer
 * or both, if this object has them. OnEnable subscribes to the level-loaded event and also shows a
 * picture at once; OnDisable removes that subscription by its token. LateUpdate then fits only the
 * SpriteRenderer form to the main camera.
 */
#include "ui/Background.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"
#include "platform/render/SpriteRenderer.h"
#include "session/LevelManager.h"

int Background::PictureIndex(int level, int everyLevels, int pictureCount) {
  if (pictureCount <= 0 || everyLevels <= 0) return 0;
  // The small subtraction keeps an exact multiple in the block it ends: with 20 levels per
  // picture, level 20 gives 0.99 and index 0, level 21 gives 1.04 and index 1.
  const int index = static_cast<int>(static_cast<float>(level) / static_cast<float>(everyLevels) - 0.01f);
  return std::clamp(index, 0, pictureCount - 1);
}

void Background::OnEnable() {
  // The level view is shown before the level's number is read: show the right picture again once
  // the level has loaded.
  engine::Ref<Background> self(this);
  loadedToken_ = LevelManager::OnLevelLoaded.Add([self] {
    if (self) self->ShowPicture();
  });
  ShowPicture();
}

void Background::OnDisable() { LevelManager::OnLevelLoaded.Remove(loadedToken_); }

void Background::ShowPicture() {
  if (!LevelManager::THIS || pictures.empty()) return;
  const auto& picture =
      pictures[static_cast<std::size_t>(PictureIndex(LevelManager::THIS->currentLevel, changeBackgoundEveryLevels,
                                                     static_cast<int>(pictures.size())))];
  if (auto* image = GetComponent<render::Image>()) image->sprite = picture;
  if (auto* renderer = GetComponent<render::SpriteRenderer>()) renderer->sprite = picture;
}

void Background::LateUpdate() {
  const engine::Camera* cam = engine::Camera::main();
  auto* renderer = GetComponent<render::SpriteRenderer>();
  if (!cam || !renderer || !renderer->sprite) return;
  const float height = 2 * cam->orthographicSize, width = height * cam->aspect();
  if (height == fittedHeight_ && width == fittedWidth_) return;
  fittedHeight_ = height, fittedWidth_ = width;
  // Just covering the view, so the picture costs about one screen of pixels.
  const engine::Vec2 size = renderer->sprite->size();
  if (size.x <= 0 || size.y <= 0) return;
  // The larger ratio covers both directions and lets the other overhang: a view of 8 × 14.2 with a
  // 10 × 10 picture takes 1.42, not 0.8.
  const float scale = std::max(width / size.x, height / size.y);
  const engine::Vec3 at = cam->transform().position();
  // Only x and y follow the camera; the object keeps its own z, and so its depth.
  transform().SetPosition({at.x, at.y, transform().position().z});
  transform().SetLocalScale({scale, scale, 1});
}
