#include "bot/TargetCurve.h"

#include <algorithm>

namespace bot {

double TargetWinRate(int level) {
  const int n = std::clamp(level, 1, 99) - 1;
  const int decade = n / 10, step = n % 10;
  // The first level of a decade, its ninth, and its tenth (the hard one).
  const double easy = 0.97 - 0.025 * decade;
  const double ninth = 0.64 - 0.02 * decade;
  const double hard = 0.30 - 0.01 * decade;
  if (step == 9) return hard;
  return easy - (easy - ninth) * step / 8.0;
}

}  // namespace bot
