#pragma once
// The avatar's road on the map: waypoint objects in order (every node's path pivot is one of them),
// walked straight from one to the next or along a Catmull–Rom curve through them.
#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace MapScripts::Scripts {

// The uniform Catmull–Rom curve from b (t = 0) to c (t = 1), shaped by a and d.
class SplineCurve {
 public:
  void ApplyPoints(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3, engine::Vec2 p4) {
    a_ = p1, b_ = p2, c_ = p3, d_ = p4;
  }
  engine::Vec2 GetPoint(float t) const { return GetPoint(a_, b_, c_, d_, t); }
  static engine::Vec2 GetPoint(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (b * 2.0f + (c - a) * t + (a * 2.0f - b * 5.0f + c * 4.0f - d) * t2 + (a * -1.0f + b * 3.0f - c * 3.0f + d) * t3) *
           0.5f;
  }

 private:
  engine::Vec2 a_, b_, c_, d_;
};

class Path : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> Waypoints;
  bool IsCurved = true;
  engine::Color GizmosColor = engine::Color::White();
  float GizmosRadius = 10;

  int count() const { return static_cast<int>(Waypoints.size()); }
  engine::Vec2 PointAt(int i) const;
  // -1 when the object is not a waypoint.
  int IndexOf(const engine::GameObject* waypoint) const;
  // The four control points around the part that starts at `baseInd`, in walking direction; all
  // but the second clamped to the path.
  std::array<int, 4> GetSplinePointIndexes(int baseInd, bool isForwardDirection) const;
  // The whole closed loop, and one part (start to the next waypoint, wrapping).
  float GetLength() const;
  float GetLength(int startInd) const;
};

}  // namespace MapScripts::Scripts
