#pragma once
// The map's top bar: the player's lives and gems, read from the player object every frame.
#include "platform/engine/Component.h"
#include "platform/render/Graphic.h"

class MapStatusBar : public engine::Behaviour {
 public:
  engine::Ref<render::Text> lifes, gems;
  void Update() override;
};
