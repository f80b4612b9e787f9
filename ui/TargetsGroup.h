#pragma once
// The row of goal icons on the HUD: made afresh from the level's goal asset each time it is shown,
// one icon per goal in the asset's order, and gone again when it is hidden.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Resources.h"

class TargetIcon;

class TargetsGroup : public engine::Behaviour {
 public:
  // The TargetIcon template.
  const engine::Template* prefab = nullptr;
  int levelNum = 0;
  std::vector<engine::Ref<TargetIcon>> TargetIcons;
  // Canvas units between the centres of neighbouring icons.
  float spacing = 96;

  void OnEnable() override;
  void OnDisable() override;
};
