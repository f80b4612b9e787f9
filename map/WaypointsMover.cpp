/*
 * Walks an object between two waypoints. Move sets the ends and direction, TakeNextWaypoint steps
 * the index towards the finish, and Update moves the object each frame, asking for the next
 * waypoint whenever a part is done.
 */
#include "map/WaypointsMover.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void WaypointsMover::Move(engine::GameObject* from, engine::GameObject* to, std::function<void()> finishedAction) {
  if (_isRunning || !Path) return;
  const int a = Path->IndexOf(from), b = Path->IndexOf(to);
  if (a < 0 || b < 0) return;
  _finishedAction = std::move(finishedAction);
  _nextInd = a;
  _finishInd = b;
  _isForwardDirection = _finishInd > _nextInd;
  Place(Path->PointAt(a));
  _isRunning = true;
  // With equal ends this finishes the walk at once, calling the action before Move returns.
  TakeNextWaypoint();
}

void WaypointsMover::TakeNextWaypoint() {
  if (_nextInd == _finishInd) {
    _isRunning = false;
    // The curve ends a little short of its last point; the walk ends on it.
    Place(Path->PointAt(_finishInd));
    // The action is moved out after the running flag is cleared, so it may itself call Move.
    if (auto done = std::move(_finishedAction)) done();
    return;
  }
  _nextInd += _isForwardDirection ? 1 : -1;
  if (Path->IsCurved) RebuildCurve();
}

void WaypointsMover::RebuildCurve() {
  const int count = Path->count();
  // The index has already advanced, so the curve starts at the waypoint just left: walking back to
  // 3, base is 4.
  const int base = (_nextInd + (_isForwardDirection ? -1 : 1) + count) % count;
  const auto ind = Path->GetSplinePointIndexes(base, _isForwardDirection);
  _splineCurve.ApplyPoints(Path->PointAt(ind[0]), Path->PointAt(ind[1]), Path->PointAt(ind[2]), Path->PointAt(ind[3]));
  // A part is named by its lower index: walking back from 4 to 3 measures part 3.
  const int start = (_isForwardDirection ? _nextInd - 1 : _nextInd) + count;
  // The floors prevent division by zero, here for a zero Speed and in Update for coinciding
  // waypoints.
  _partTime = std::max(Path->GetLength(start % count) / std::max(Speed, 1e-3f), 1e-3f);
  _splineT = 0;
}

void WaypointsMover::Place(engine::Vec2 p) {
  const engine::Vec3 at = transform().position();
  transform().SetPosition({p.x, p.y, at.z});
}

void WaypointsMover::Update() {
  if (!_isRunning || !Path) return;
  const float dt = engine::Time::deltaTime();
  if (Path->IsCurved) {
    _splineT += dt / _partTime;
    if (_splineT > 1) {
      _splineT = 0;
      TakeNextWaypoint();
    } else {
      Place(_splineCurve.GetPoint(_splineT));
    }
    return;
  }
  const engine::Vec2 target = Path->PointAt(_nextInd);
  const engine::Vec2 position = transform().position().xy();
  const engine::Vec2 to = target - position;
  const float distance = to.Magnitude();
  const engine::Vec2 direction = distance <= 0.00001f ? engine::Vec2{} : to / distance;
  const float step = Speed * dt;
  if (distance > step) {
    Place(position + direction * step);
  } else {
    Place(target);
    TakeNextWaypoint();
  }
}
