#pragma once
// On the board root: its slide-in ends with the "EndAnimGamField" event, which starts play; the
// pause button's press animation ends with "pauseclick", which hides the button a moment later.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

class GameFieldAnim : public engine::Behaviour {
 public:
  // What the end of the slide-in sets going (the session starts play), given by whoever makes the root.
  std::function<void()> onSlideEnd;
  engine::Ref<engine::GameObject> pausebtn;

  GameFieldAnim();
  void EndAnimGameField();
  void pauseclick();
  void clicky();

 private:
  engine::Routine ClickyAfter(float seconds);
};
