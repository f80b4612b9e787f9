#include "ui/Background.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"
#include "platform/render/SpriteRenderer.h"
#include "session/LevelManager.h"

int Background::PictureIndex(int level, int everyLevels, int pictureCount) {
  if (pictureCount <= 0 || everyLevels <= 0) return 0;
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
