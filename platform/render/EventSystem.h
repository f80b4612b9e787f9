#pragma once
// Routes the pointer to the interface: each frame, after input is read and before Update, it
// finds the topmost element under the pointer, presses the control there, clicks it when the
// pointer is released over the same control, and feeds typing to the focused input field.
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace render {

class Graphic;
class Selectable;

class EventSystem {
 public:
  // The pointer is over an element that takes the pointer (a raycast target on a canvas whose
  // graphic raycaster is on).
  static bool IsPointerOverGameObject();
  // Topmost element first.
  static std::vector<Graphic*> RaycastAll(engine::Vec2 screen);
  static Graphic* Raycast(engine::Vec2 screen);
  // The control that a press at this point would reach (the element or a parent), or null.
  static Selectable* SelectableAt(engine::Vec2 screen);

  static engine::GameObject* currentSelectedGameObject();
  static void SetSelectedGameObject(engine::GameObject* obj);
  // An input field is focused: the backend shows the on-screen keyboard.
  static bool wantsTextInput();

  // One frame of pointer routing (installed as an input system).
  static void Process();
  static void InstallOnce();
};

}  // namespace render
