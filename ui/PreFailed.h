#pragma once
// The out-of-moves offer's summary: its price on the buy button, the button's picture for a moves
// or a timed level, and a tick or a cross for each goal slot (slot 1 the level's goal, slot 2 the
// first star's score).
#include <array>

#include "platform/engine/Component.h"
#include "platform/render/Graphic.h"

class PreFailed : public engine::Behaviour {
 public:
  // 0 for a moves level, 1 for a timed level.
  std::array<render::SpritePtr, 2> buyButtons;
  engine::Ref<render::Image> buyButton;
  int FailedCost = 0;
  // The offer's words: "Out of moves!" or "Out of time!", "+5 moves" or "+30 seconds".
  engine::Ref<render::Text> title, offerText;

  void SetTargets();
  void OnEnable() override;
};
