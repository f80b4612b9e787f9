#pragma once
// Runs the life refill (PlayerProgress) while its object is shown: the map's top bar and the lives
// shop each carry one. The first one shown catches up on the time the refill was stopped, the last
// one hidden stops it; a pause of the game stops it too and the resume catches up again.
#include "platform/engine/Component.h"

class PlayerProgress;

class LifeRefillClock : public engine::Behaviour {
 public:
  // Given by the scene's builder, before or after the clock is first shown; without one the clock
  // does nothing.
  void Bind(PlayerProgress& progress);

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void Count();
  void Uncount();
  PlayerProgress* progress_ = nullptr;
  bool shown_ = false;
  bool counted_ = false;
};
