/*
 * Checks the panel once, on enabling, and moves it sideways if a side crosses the screen's edge,
 * taking its position as its middle. With a screen 540 wide and a panel 300 wide, x 100 becomes
 * 150 and x 500 becomes 440.
 */
#include "ui/KeepUIInScreen.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/render/RectTransform.h"

void KeepUIInScreen::OnEnable() {
  engine::Camera* cam = engine::Camera::main();
  auto* rect = GetComponent<render::RectTransform>();
  if (!cam || !rect) return;
  engine::Vec3 screen = cam->WorldToScreenPoint(transform().position());
  const float w = rect->rect().width;
  const float W = static_cast<float>(cam->pixelWidth());
  if (screen.x - w / 2 < 0) {
    screen.x = w / 2;
  } else if (screen.x + w / 2 > W) {
    // A third, not a half: the panel's arrow side stays near the edge.
    screen.x = W - w / 3;
  } else {
    return;
  }
  engine::Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  world.z = 0;
  transform().SetPosition(world);
}
