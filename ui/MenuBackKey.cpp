#include "ui/MenuBackKey.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "ui/AnimationManager.h"
#include "ui/UiNames.h"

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
    if (auto* manager = popup->GetComponent<AnimationManager>()) {
      // A popup the back key closes takes the press itself.
      const auto& own = ui_names::kClosedByBackKey;
      if (std::find(std::begin(own), std::end(own), popup->name()) == std::end(own)) manager->CloseMenu();
    } else {
      popup->SetActive(false);
    }
    return;
  }
  if (quitPanel) quitPanel->SetActive(true);
}
