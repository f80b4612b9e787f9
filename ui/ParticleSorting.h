#pragma once
// Draws a particle system on the default layer at a chosen order.
#include "platform/engine/Component.h"

class ParticleSorting : public engine::Behaviour {
 public:
  int sortingOrder = 0;
  void Start() override;
};
