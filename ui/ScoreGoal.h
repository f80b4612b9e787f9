#pragma once
// The score a level asks for: its score goal's target. The level's texts and the out-of-moves
// offer show this number, since the level is won only once it is reached (the first star can
// come lower). Without a score goal, the first star's score.
#include "session/LevelManager.h"

inline int ScoreGoal(const LevelManager& lm) {
  for (const auto& t : lm.targetObject)
    if (t.type == Target::SCORE) return t.targetCount;
  return lm.star1;
}
