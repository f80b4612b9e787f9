#pragma once
// Moves the map's avatar along its Path, waypoint by waypoint, at Speed world units per second;
// on a curved path along the Catmull–Rom curve through them. A walk cannot be restarted before it
// ends; Stop ends it without calling its done action (the avatar is put somewhere else).
#include <functional>

#include "map/Path.h"
#include "platform/engine/Component.h"

class WaypointsMover : public engine::Behaviour {
 public:
  engine::Ref<MapScripts::Scripts::Path> Path;
  float Speed = 4.0f;

  // From one waypoint to another; ignored while walking or when either is not on the path.
  void Move(engine::GameObject* from, engine::GameObject* to, std::function<void()> finishedAction);
  void Stop() { _isRunning = false; }
  bool isRunning() const { return _isRunning; }
  // The waypoint being walked to (during a walk).
  int nextIndex() const { return _nextInd; }

  void Update() override;

 private:
  void TakeNextWaypoint();
  void RebuildCurve();
  void Place(engine::Vec2 p);

  int _nextInd = 0, _finishInd = 0;
  bool _isRunning = false;
  bool _isForwardDirection = true;
  std::function<void()> _finishedAction;
  MapScripts::Scripts::SplineCurve _splineCurve;
  float _splineT = 0, _partTime = 1;
};
