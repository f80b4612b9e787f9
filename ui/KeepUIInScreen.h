#pragma once
// Keeps a panel inside the screen's width when it is shown.
#include "platform/engine/Component.h"

class KeepUIInScreen : public engine::Behaviour {
 public:
  void OnEnable() override;
};
