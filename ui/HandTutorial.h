#pragma once
// The tutorial's hand: sweeps along the hinted swap at one world unit a second, over and over while
// it is shown.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

class TutorialManager;

class HandTutorial : public engine::Behaviour {
 public:
  engine::Ref<TutorialManager> tutorialManager;

  // Showing the hand starts its sweep.
  void OnEnable() override;
  void PrepareAnimateHand();
  engine::Routine AnimateHand(std::vector<engine::Vec3> positions);
};
