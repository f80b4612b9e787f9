#pragma once
// A goal icon's count label: when given a text function, it shows that function's result every
// frame.
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/render/Graphic.h"

class TargetText : public engine::Behaviour {
 public:
  engine::Ref<render::Text> textObject;
  std::function<std::string()> TextUpdate;
  std::function<std::string()> updateText;

  void Awake() override;
  void Update() override;
};
