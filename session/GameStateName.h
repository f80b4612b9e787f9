#pragma once
// The name of a session state, as the log lines and the scenario results write it.
#include "session/LevelManager.h"

inline const char* GameStateName(GameState s) {
  static const char* const names[] = {"Map",          "PrepareGame", "Playing",       "Highscore",
                                      "GameOver",     "Pause",       "PreWinAnimations", "Win",
                                      "WaitForPopup", "WaitAfterClose", "BlockedGame",  "Tutorial",
                                      "PreTutorial",  "WaitForPotion", "PreFailed",     "RegenLevel"};
  const int i = static_cast<int>(s);
  return i >= 0 && i < 16 ? names[i] : "?";
}
