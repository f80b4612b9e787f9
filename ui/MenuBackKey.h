#pragma once
// The phone's back key (Escape) in the main menu: it closes the popup on top, and otherwise asks
// before the game quits (the quit panel's own buttons quit or close it).
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class MenuBackKey : public engine::Behaviour {
 public:
  // The canvas whose children are the menu's popups, and the quit panel among them.
  engine::Ref<engine::GameObject> popups;
  engine::Ref<engine::GameObject> quitPanel;

  void Update() override;
  // What one press does.
  void Back();
};
