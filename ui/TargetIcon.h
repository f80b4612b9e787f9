#pragma once
// One goal of the level on the HUD: its picture and what is left to do, a tick once met, a cross
// when the level is lost with it open, and the count again after a continue.
#include <array>
#include <string>

#include "levels/TargetObject.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"

class TargetIcon : public engine::Behaviour {
 public:
  using TargetObject = Quince::Scripts::Targets::TargetObject;

  engine::Ref<render::Image> imageRenderer;
  engine::Ref<render::Text> textObj;
  int count = 0;
  // 0 the tick, 1 the cross.
  std::array<render::SpritePtr, 2> checkUncheck;
  engine::Ref<render::Image> checkObject;

  void SetTarget(const TargetObject& record);
  void SetCheck();
  void SetFailed();
  void SetContinue();
  std::string GetCount();
  std::string GetBlocks() const;
  int GetScoreTarget() const;
  // The live goal record of the session whose picture is this icon's, found on first use.
  TargetObject* target();
  void target(TargetObject* record);

  void Update() override;

 private:
  bool Shows(const TargetObject& record) const;
  // The cached record: its place in the session's goal list (-1: none yet).
  int index_ = -1;
};
