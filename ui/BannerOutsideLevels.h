#pragma once
// The top banner ad is for the map: a level's view has no strip left for it (it would cover the
// moves, the goals and the score), so it is hidden as a level is entered and shown again when the
// map comes back. A map reached before the banner has loaded (the game started on the map) shows
// it once it has.
#include "platform/engine/Component.h"

class BannerOutsideLevels : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  int enterToken_ = 0;
  int mapToken_ = 0;
  bool waitingForTheBanner_ = false;
};
