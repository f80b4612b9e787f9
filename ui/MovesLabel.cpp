#include "ui/MovesLabel.h"

#include "session/LevelManager.h"

void MovesLabel::Reset() {
  LevelManager* lm = LevelManager::THIS.get();
  if (!lm) return;
  const bool moves = lm->limitType == LIMIT::MOVES;
  if (auto* image = GetComponent<render::Image>()) image->sprite = sprites[moves ? 0 : 1];
  if (word) word->text = moves ? "Moves" : "Time";
}

void MovesLabel::OnEnable() {
  engine::Ref<MovesLabel> self(this);
  token_ = LevelManager::OnLevelLoaded.Add([self] {
    if (self) self->Reset();
  });
  // Also as the level is entered, so the pre-play banner already shows over the right caption.
  enterToken_ = LevelManager::OnEnterGame.Add([self] {
    if (self) self->Reset();
  });
}

void MovesLabel::OnDisable() {
  LevelManager::OnLevelLoaded.Remove(token_);
  LevelManager::OnEnterGame.Remove(enterToken_);
}
