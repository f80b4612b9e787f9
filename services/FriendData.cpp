/*
 * Scans the friend's scores; the first entry for a level wins.
 */
#include "services/FriendData.h"

std::optional<int> FriendData::BestScore(int onLevel) const {
  for (const UScores& s : scores)
    if (s.level == onLevel) return s.score;
  return std::nullopt;
}
