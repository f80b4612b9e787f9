#pragma once
// Values read from the local file or the cloud are checked before the game uses them: a damaged or
// edited record must not give 999 lives, negative gems, 99 stars or a level that is not on the map.
#include "services/GameData.h"

struct RecordLimits {
  // The player-state object's CapOfLife.
  int lifeCap = 5;
};

// Puts every value back in its range, logging one error per change with the value quoted short:
// ULives 0…cap, UGems ≥ 0, volumes 0…1, a timer that is a number, UOpenedLevelTest 0…99 (else 0); stars
// 0…3, scores and boost stock ≥ 0; list entries for levels outside 1…100 dropped, a level or boost
// listed twice kept once with the higher value, missing levels and boosts added with 0.
// Returns the number of changes.
int CheckRecordValues(GameData& data, const RecordLimits& limits = {});
