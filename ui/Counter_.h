#pragma once
// One behaviour for every text label of the HUD and the popups: its scene object's name says what
// it shows, read again every frame ("Score", "BestScore", "Limit", "TargetBlocks", "TargetIngr1",
// "TargetIngr2", "Lifes", "Gems", "TargetScore", "Level", "LevelSuccess", "TargetDescription1").
// The "Limit" label shows moves, or the time as 02:05 that turns red with a warning sound in the
// last 30 seconds.
#include <array>
#include <optional>
#include <string>

#include "levels/TargetObject.h"
#include "audio/AudioBanks.h"
#include "platform/engine/Component.h"
#include "platform/render/Graphic.h"
#include "services/RecordStoreOwner.h"

class Counter_ : public engine::Behaviour, public BankUser, public RecordUser {
 public:
  engine::Ref<render::Text> txt;
  // Game-clock time of the last low-time warning; 0 when none sounded since the label was shown.
  float lastTime = 0;
  bool alert = false;
  int levelNum = 0;
  std::optional<Quince::Scripts::Targets::TargetLevel> targetLevel;
  // "TargetDescription1" by goal kind: score ("%n" becomes the first star's score), jelly,
  // ingredients, collecting (scene settings).
  std::array<std::string, 4> targetDiscriptions;

  static constexpr engine::Color kOutline{0.5803922f, 0.23921569f, 0.37254903f, 1};
  static constexpr engine::Color kAlarm{0.84705883f, 0, 0, 1};

  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void ShowLimit();
};
