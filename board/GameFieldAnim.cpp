#include "board/GameFieldAnim.h"

GameFieldAnim::GameFieldAnim() { RegisterMessage("EndAnimGamField", [this] { EndAnimGamField(); }); }

void GameFieldAnim::EndAnimGamField() {
  if (onSlideEnd) onSlideEnd();
}
