/*
 * Ties the session to its board, swap input and cascade on waking and unties them on destruction.
 */
#include "session/LevelManager.h"

void LevelManager::Awake() {
  entered = [this](GameState value) { EnterState(value); };
  board->rules = this;
  swapInput = gameObject()->AddComponent<SwapInput>();
  swapInput->rules = this;
  swapInput->cascade = cascade.get();
}

void LevelManager::OnDestroy() {
  // Cleared only while still pointing here, so rules set by another session stay.
  if (board->rules == this) board->rules = nullptr;
  if (swapInput && swapInput->rules == this) {
    swapInput->rules = nullptr;
    swapInput->cascade = nullptr;
  }
  cascade->Detach();
}
