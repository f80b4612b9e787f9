/*
 * Answers index, position and length queries on the waypoint list. Positions are read from the
 * waypoint objects on each call, so a moved waypoint counts at once.
 */
#include "map/Path.h"

#include <algorithm>

namespace MapScripts::Scripts {

engine::Vec2 Path::PointAt(int i) const {
  const auto& w = Waypoints.at(static_cast<std::size_t>(i));
  return w ? w->transform().position().xy() : engine::Vec2{};
}

int Path::IndexOf(const engine::GameObject* waypoint) const {
  for (int i = 0; i < count(); ++i)
    if (Waypoints[static_cast<std::size_t>(i)].get() == waypoint) return i;
  return -1;
}

std::array<int, 4> Path::GetSplinePointIndexes(int baseInd, bool isForwardDirection) const {
  const int d = isForwardDirection ? 1 : -1;
  auto clamp = [&](int i) { return std::clamp(i, 0, std::max(count() - 1, 0)); };
  // With 5 waypoints, forward from 3 gives {2, 3, 4, 4}: the end point repeats where no further
  // one exists.
  return {clamp(baseInd - d), baseInd, clamp(baseInd + d), clamp(baseInd + 2 * d)};
}

float Path::GetLength() const {
  float sum = 0;
  for (int i = 0; i < count(); ++i) sum += GetLength(i);
  return sum;
}

float Path::GetLength(int startInd) const {
  if (count() == 0) return 0;
  // Straight-line distance, also when the path is curved.
  return (PointAt((startInd + 1) % count()) - PointAt(startInd)).Magnitude();
}

}  // namespace MapScripts::Scripts
