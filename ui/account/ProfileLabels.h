#pragma once
// The profile panel's name and e-mail, read from the player's record every frame.
#include "platform/engine/Component.h"
#include "platform/render/Graphic.h"

class RecordStore;

class ProfileLabels : public engine::Behaviour {
 public:
  engine::Ref<render::Text> nameLabel, emailLabel;
  // The record holder, handed down by the builder.
  engine::Ref<RecordStore> store;
  void Update() override;
};
