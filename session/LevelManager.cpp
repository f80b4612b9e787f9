#include "session/LevelManager.h"

#include "platform/engine/Time.h"
#include "platform/render/SpriteRenderer.h"

void LevelManager::Awake() {
  // Set before any cell or piece is built, so their first frames can reach the session.
  THIS = this;
  Instance = this;
}

void LevelManager::OnDestroy() {
  if (THIS == this) THIS.Reset();
  if (Instance == this) Instance.Reset();
}

// Entry actions of the states the board drives: the board is built when the pre-play popup is done
// and play starts when the slide-in ends.
void LevelManager::gameStatus(GameState value) {
  GameStatus = value;
  switch (value) {
    case GameState::Playing:
      engine::Time::SetTimeScale(1);
      break;
    case GameState::WaitForPopup:
      InitLevel();
      break;
    default:
      break;
  }
}

void LevelManager::PopupScore(int value, engine::Vec3 /*pos*/, int /*color*/) {
  Score += value;
  for (TargetObject& t : targetObject)
    if (t.type == Target::SCORE) {
      t.SetOff(nullptr, value);
      break;
    }
}

void LevelManager::CheckCollectedTarget(engine::GameObject* item) {
  for (TargetObject& t : targetObject)
    if (!t.Done()) t.SetOff(item, 1);
}

int LevelManager::GetIngredientsCount(const std::string& spritename) const {
  int n = 0;
  for (const render::SpriteRenderer* r : render::SpriteRenderer::all())
    if (r->sprite && r->sprite->name == spritename && r->gameObject() && r->gameObject()->activeInHierarchy() &&
        !r->gameObject()->destroyPending())
      ++n;
  return n;
}
