#pragma once
// The refill label on the map (and in the lives shop). While it is shown it runs the life refill
// timer: one life per period while lives are below the cap, with a catch-up for the time the timer
// was not ticking (the game closed or paused, the map left for a level). It prints the time to the
// next life, "mm:ss" (or "hh:mm:ss" when the period has hours), or "   Full".
#include "platform/engine/Component.h"
#include "platform/render/Graphic.h"

class LIFESAddCounter : public engine::Behaviour {
 public:
  engine::Ref<render::Text> text;
  // The refill period in seconds; taken from the player object's three settings on the first frame.
  float TotalTimeForRestLife = 900;
  // The timer ticks every frame.
  bool startTimer = false;

  // Catch-up from DateOfExit: false when it restored every missing life (no timer needed).
  bool CheckPassedTime();
  // Runs the timer by `tick` seconds; grants at most one life.
  void TimeCount(float tick);
  void ResetTimer();
  // The text for `seconds` left: "02:05", or with hours "01:02:05".
  static std::string TimerText(float seconds, bool withHours);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  // The map's label and the shop's label may be shown together: they run one timer, so only the
  // first one shown catches up, one ticks per frame, and the last one hidden marks the stop.
  static inline int shownCounters_ = 0;
  static inline long lastTickFrame_ = -1;
};
