#pragma once
// The profile panel's name and e-mail, read from the player's record every frame.
#include "platform/engine/Component.h"
#include "platform/render/Graphic.h"

class ProfileLabels : public engine::Behaviour {
 public:
  engine::Ref<render::Text> nameLabel, emailLabel;
  void Update() override;
};
