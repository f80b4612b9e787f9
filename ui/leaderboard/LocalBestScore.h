#pragma once
// The best score of the open level ("OpenLevel"), from the player's record, in the label at
// "Slot/Score" below this object.
#include "platform/engine/Component.h"
#include "platform/render/Graphic.h"

class RecordStore;

class LocalBestScore : public engine::Behaviour {
 public:
  engine::Ref<render::Text> label;
  // The record holder, handed down by the builder.
  engine::Ref<RecordStore> store;

  void OnEnable() override;
  void OnDisable() override;
};
