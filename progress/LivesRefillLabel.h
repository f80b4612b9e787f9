#pragma once
// The refill label on the map (and in the lives shop): the time to the next life, "mm:ss" (or
// "hh:mm:ss" when the period has hours), or "   Full". It only draws the player's progress, after it
// is shown and after each change; the refill itself runs in PlayerProgress, driven by the
// LifeRefillClock beside the label.
#include "platform/render/Graphic.h"
#include "progress/ProgressView.h"

class LivesRefillLabel : public ProgressView {
 public:
  engine::Ref<render::Text> text;

  // The text for `seconds` left: "02:05", or with hours "01:02:05".
  static std::string TimerText(float seconds, bool withHours);

  void Awake() override;

 protected:
  void Draw() override;
};
