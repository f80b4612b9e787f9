#include "ui/MenuBackKey.h"

#include "platform/engine/Input.h"

void MenuBackKey::Update() {
  if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) Back();
}

void MenuBackKey::Back() {
  if (!popups) return;
  // The last shown child is the one on top.
  const auto& children = popups->transform().children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    engine::GameObject* popup = *it;
    if (popup->activeSelf()) {
      popup->SetActive(false);
      return;
    }
  }
  if (quitPanel) quitPanel->SetActive(true);
}
