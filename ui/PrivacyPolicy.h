#pragma once
// The privacy policy button.
#include "platform/engine/Component.h"

class PrivacyPolicy : public engine::Behaviour {
 public:
  void PolicyButton();
};
