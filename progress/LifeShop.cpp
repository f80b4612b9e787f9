/*
 * Wires a lives shop popup and fills in its price. AttachTo adds the refill timer and the
 * behaviour, and OnEnable then writes the price and hides the buy button when sales are off;
 * elements are found by path and a missing one is skipped.
 */
#include "progress/LifeShop.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"
#include "progress/LIFESAddCounter.h"
#include "progress/LevelSession.h"

void LifeShop::OnEnable() {
  if (engine::Transform* price = transform().Find("Image/BuyLife/Price"))
    if (auto* label = price->gameObject()->GetComponent<render::Text>()) label->text = std::to_string(CostIfRefill);
  const LevelSession* session = LevelSession::Live();
  // Without a session the button is left as it is.
  if (session && !session->InAppsEnabled())
    if (engine::Transform* buy = transform().Find("Image/BuyLife")) buy->gameObject()->SetActive(false);
}

LifeShop* LifeShop::AttachTo(engine::GameObject* popup) {
  if (!popup) return nullptr;
  AttachTimer(popup);
  // Reuses a behaviour already on the popup, so wiring it twice adds no second one.
  auto* shop = popup->GetComponent<LifeShop>();
  return shop ? shop : popup->AddComponent<LifeShop>();
}

void LifeShop::AttachTimer(engine::GameObject* popup) {
  if (!popup) return;
  if (engine::Transform* timer = popup->transform().Find("Image/Timer")) {
    engine::GameObject* go = timer->gameObject();
    auto* label = go->GetComponent<render::Text>();
    if (!label) {
      label = go->AddComponent<render::Text>();
      label->fontSize = 26;
      label->color = engine::Color::White();
      label->alignment = render::TextAnchor::MiddleCenter;
      label->outline = true;
      label->outlineColor = engine::Color::FromRGBA8(30, 20, 60);
      label->raycastTarget = false;
    }
    // A counter that is already there keeps its own label.
    if (!go->GetComponent<LIFESAddCounter>()) go->AddComponent<LIFESAddCounter>()->text = label;
  }
}
