/*
 * Ties animation messages to their handlers by name, so the strings must match the senders'
 * spelling exactly, "EndAnimGamField" included; without a callback or a button, the handlers
 * change nothing.
 */
#include "board/GameFieldAnim.h"

GameFieldAnim::GameFieldAnim() {
  RegisterMessage("EndAnimGamField", [this] { EndAnimGameField(); });
  RegisterMessage("pauseclick", [this] { pauseclick(); });
  RegisterMessage("clicky", [this] { clicky(); });
}

void GameFieldAnim::EndAnimGameField() {
  if (onSlideEnd) onSlideEnd();
}

void GameFieldAnim::pauseclick() { StartCoroutine(ClickyAfter(0.2f)); }

engine::Routine GameFieldAnim::ClickyAfter(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  clicky();
}

void GameFieldAnim::clicky() {
  if (pausebtn) pausebtn->SetActive(false);
}
