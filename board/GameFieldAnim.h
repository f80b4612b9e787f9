#pragma once
// On the board root: its slide-in ends with the "EndAnimGamField" event, which starts play.
#include <functional>

#include "platform/engine/Component.h"

class GameFieldAnim : public engine::Behaviour {
 public:
  // What the end of the slide-in sets going (the session starts play), given by whoever makes the root.
  std::function<void()> onSlideEnd;

  GameFieldAnim();
  void EndAnimGamField();
};
