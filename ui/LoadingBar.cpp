/*
 * Turns elapsed time into a clamped fraction and a rounded percentage; a loading time of zero or
 * less counts as finished.
 */
#include "ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

namespace loading_bar {

float Progress(float elapsed, float loadingTime) {
  if (loadingTime <= 0) return 1.0f;
  return std::clamp(elapsed / loadingTime, 0.0f, 1.0f);
}

std::string Percent(float progress) {
  if (progress >= 1.0f) return "100%";
  return std::to_string(static_cast<int>(std::lround(std::clamp(progress, 0.0f, 1.0f) * 100.0f))) + "%";
}

}  // namespace loading_bar
