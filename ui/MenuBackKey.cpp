#include "ui/MenuBackKey.h"

#include "platform/engine/Input.h"
#include "ui/popups/PopupBase.h"

void MenuBackKey::Update() {
  if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) Back();
}

void MenuBackKey::Back() {
  if (!popups) return;
  // The last shown child is the one on top.
  const auto& children = popups->transform().children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    engine::GameObject* popup = *it;
    if (!popup->activeSelf()) continue;
    if (auto* shown = popup->GetComponent<PopupBase>()) {
      // A popup the back key closes takes the press itself.
      if (!shown->ClosedByBackKey()) shown->CloseMenu();
    } else {
      popup->SetActive(false);
    }
    return;
  }
  if (quitPanel) quitPanel->SetActive(true);
}
