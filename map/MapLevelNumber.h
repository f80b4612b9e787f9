#pragma once
// A node's number label: the number in its grandparent's name ("Level7" → "7").
#include "platform/engine/Component.h"

class MapLevelNumber : public engine::Behaviour {
 public:
  void Start() override;
};
