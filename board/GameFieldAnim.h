#pragma once
// On the board root: its slide-in ends with the "EndAnimGamField" event, which starts play.
#include "platform/engine/Component.h"

class GameFieldAnim : public engine::Behaviour {
 public:
  GameFieldAnim();
  void EndAnimGamField();
};
