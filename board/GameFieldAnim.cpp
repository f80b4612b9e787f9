#include "board/GameFieldAnim.h"

#include "session/LevelManager.h"

GameFieldAnim::GameFieldAnim() { RegisterMessage("EndAnimGamField", [this] { EndAnimGamField(); }); }

void GameFieldAnim::EndAnimGamField() {
  if (LevelManager* lm = LevelManager::THIS.get()) lm->gameStatus(GameState::Playing);
}
