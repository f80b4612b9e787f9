/*
 * Sets the main camera's orthographic size whenever the session reports the map or the entry to a
 * level. Both events start the Wait coroutine, which holds until a session exists and then takes
 * one of two paths. On the map the size follows from the screen alone. In a level it waits for
 * pieces on the board, measures the rectangle around them and keeps it in the public fields.
 */
#include "ui/AspectCamera.h"

#include <algorithm>

#include "board/Item.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "session/LevelManager.h"

float AspectCamera::MapSize(int screenWidth, int screenHeight) {
  return 8.0f / static_cast<float>(screenWidth) * static_cast<float>(screenHeight) * 0.5f;
}

// Takes the largest of three half-heights: a fits the width, b fits the height, and 4 is the
// floor. A 7 by 7 field on a 1080 × 1920 screen gives a ≈ 7.72 and b = 8, so the size is 8.
float AspectCamera::LevelSize(float fieldWidth, float fieldHeight, int screenWidth, int screenHeight) {
  const float a = fieldWidth * static_cast<float>(screenHeight) / static_cast<float>(screenWidth) * 0.5f + 1.5f;
  const float b = (fieldHeight + 5.0f) * 0.5f + 2.0f;
  return std::max({a, b, 4.0f});
}

void AspectCamera::OnEnable() {
  engine::Ref<AspectCamera> self(this);
  auto update = [self] {
    if (self) self->UpdateAspect();
  };
  mapToken_ = LevelManager::OnMapState.Add(update);
  enterToken_ = LevelManager::OnEnterGame.Add(update);
}

void AspectCamera::OnDisable() {
  LevelManager::OnMapState.Remove(mapToken_);
  LevelManager::OnEnterGame.Remove(enterToken_);
}

void AspectCamera::UpdateAspect() { StartCoroutine(Wait()); }

engine::Routine AspectCamera::Wait() {
  co_await engine::WaitWhile([] { return !LevelManager::THIS; });
  const int w = engine::Screen::width(), h = engine::Screen::height();
  if (w <= 0 || h <= 0) co_return;
  if (LevelManager::THIS->gameStatus() == GameState::Map) {
    if (engine::Camera* cam = engine::Camera::main()) cam->orthographicSize = MapSize(w, h);
    co_return;
  }
  std::vector<engine::Vec3> points;
  // Emptied on each try, so only the last look at the board is measured. The session is tested
  // again because it can go away during the wait.
  co_await engine::WaitUntil([&points] {
    points.clear();
    if (LevelManager::THIS)
      for (const Item* item : LevelManager::THIS->board->Items())
        if (item) points.push_back(item->transform().position());
    return !points.empty();
  });
  const engine::Rect box = engine::BoundingRect(points.data(), points.size());
  fieldHeight = box.height;
  fielgWidth = box.width;
  fieldRect = {box.x, box.y + box.height, fielgWidth, fieldHeight};
  if (engine::Camera* cam = engine::Camera::main()) cam->orthographicSize = LevelSize(fielgWidth, fieldHeight, w, h);
}
