#pragma once
// The best score of the open level ("OpenLevel"), from the player's record, in the label at
// "Slot/Score" below this object.
#include "platform/engine/Component.h"
#include "platform/render/Graphic.h"

class LocalBestScore : public engine::Behaviour {
 public:
  engine::Ref<render::Text> label;

  void OnEnable() override;
  void OnDisable() override;
};
