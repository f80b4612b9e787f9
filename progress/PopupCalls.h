#pragma once
// What the player state asks of the popups, which sit in the interface above this layer: the
// interface fills these in. The popup may be closed (hidden) when it is asked.
#include <functional>
#include <string_view>

#include "platform/engine/GameObject.h"

struct PopupCalls {
  // The named popup under "CanvasGlobal"; null when absent.
  static engine::GameObject* Global(std::string_view name) {
    engine::GameObject* canvas = engine::GameObject::Find("CanvasGlobal");
    engine::Transform* t = canvas ? canvas->transform().Find(name) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static inline std::function<void(engine::GameObject* popup)> CloseMenu;
  static inline std::function<void(engine::GameObject* popup)> GoOnFailed;
  // The "Reward" notice's picture: 0 the gems, 1 the lives.
  static inline std::function<void(engine::GameObject* notice, int picture)> SetRewardIcon;
};
