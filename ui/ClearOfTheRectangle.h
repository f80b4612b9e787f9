#pragma once
// Keeps a popup's panel out of the rectangle ad's corner: while the rectangle is meant to be on
// screen the panel (with its title ribbon) moves down below it, and back when it goes. Popups
// that share the screen with the rectangle (settings, pause, win, failed, the quit question)
// carry it, so their titles and messages stay readable with ads on.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

class ClearOfTheRectangle : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> panel;
  // Where the panel sits without the rectangle (its anchored position in the middle of the popup).
  engine::Vec2 home{0, 0};
  // How far the title ribbon reaches above the panel's top edge.
  float above = 0;

  void OnEnable() override { Place(); }
  void LateUpdate() override { Place(); }

  // The panel's height from the middle of a popup `screenHeight` units tall, clear of the
  // rectangle: never higher than `homeY`, and as high as it can be below the rectangle.
  static float ClearY(float screenHeight, float panelHeight, float above, float homeY);

 private:
  void Place();
};
