#pragma once
// An overlay that opens over the popups of its canvas (the friends' scores over the level popup):
// shown, it moves to the end of its parent's children, so it is drawn last and takes the presses.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class DrawnOnTop : public engine::Behaviour {
 public:
  void OnEnable() override { transform().SetAsLastSibling(); }
};
