#pragma once
// The popups' canvas, for the session's popups by name (until they are events of its own).
#include <string_view>

#include "platform/engine/GameObject.h"

struct PopupCalls {
  // The named popup under "CanvasGlobal"; null when absent.
  static engine::GameObject* Global(std::string_view name) {
    engine::GameObject* canvas = engine::GameObject::Find("CanvasGlobal");
    engine::Transform* t = canvas ? canvas->transform().Find(name) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
};
