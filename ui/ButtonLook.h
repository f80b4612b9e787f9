#pragma once
// The pressed look of a button: while its control is held down, the face changes to the pressed
// picture and the content (caption, icon) sinks with it.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"
#include "platform/render/Selectable.h"

class ButtonLook : public engine::Behaviour {
 public:
  engine::Ref<render::Selectable> control;
  engine::Ref<render::Image> face;
  render::SpritePtr normal, pressed;
  // The caption or icon; moved down by `sink` canvas units while pressed.
  engine::Ref<engine::GameObject> content;
  float sink = 5;

  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Show(bool down);
  bool down_ = false;
};
