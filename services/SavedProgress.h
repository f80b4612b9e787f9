#pragma once
// Level progress is kept twice: in the record (stars and best score per level) and in the
// preference store ("Level.NNN.StarsCount", "Score<n>", "UnlockLevel"). A win writes both, one file
// after the other, so a kill in between leaves them apart. At start they are brought together by a
// rule that never loses progress:
//   - stars and best score of a level: the higher of the two copies, written to both;
//   - "UnlockLevel": the highest of its stored value and the level after the highest level won in
//     either copy (won: stars or a score above 0), at most the last level of the map.
// The preference keys the game reads are also put back in their ranges here ("OpenLevel" and
// "UnlockLevel" 1…99, stars 0…3, scores and rewarded-video counters ≥ 0), each fix logged.
#include "services/GameData.h"

// Returns true when the record changed (the caller saves it). The preference store is saved here
// when it changed.
bool ReconcileSavedProgress(GameData& record);
