/*
 * Runs the lives shop's view and wires it onto a popup. OnEnable writes the refill's price and
 * updates at once; Draw then switches between the refill offer with its timer and the full-lives
 * message. The price label is also what the refill's button reads when pressed, so CostIfRefill
 * sets the price paid.
 */
#include "ui/shop/LifeShop.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"
#include "progress/LivesRefillLabel.h"
#include "progress/LifeRefillClock.h"

namespace {
void Show(engine::Transform& root, std::string_view path, bool shown) {
  // SetActive is called just when the state differs, so repeated draws leave an element that is
  // already right untouched.
  if (engine::Transform* t = root.Find(path))
    if (t->gameObject()->activeSelf() != shown) t->gameObject()->SetActive(shown);
}
}  // namespace

void LifeShop::OnEnable() {
  if (engine::Transform* price = transform().Find("Image/BuyLife/Price"))
    if (auto* label = price->gameObject()->GetComponent<render::Text>()) label->text = std::to_string(CostIfRefill);
  ProgressView::OnEnable();
  // At once, as the shop opens.
  Update();
}

void LifeShop::Draw() {
  const PlayerProgress& p = progress();
  // Lives above the cap count as full too: with a cap of 5, both 5 and 6 hide the offer, and 4
  // shows it.
  const bool full = p.lives() >= p.settings.capOfLife;
  Show(transform(), "Image/BuyLife", !full);
  Show(transform(), "Image/Timer", !full);
  Show(transform(), "Image/NextLife", !full);
  if (engine::Transform* message = transform().Find("Image/Message"))
    if (auto* label = message->gameObject()->GetComponent<render::Text>())
      label->text = full ? kFullMessage : kRefillMessage;
}

LifeShop* LifeShop::AttachTo(engine::GameObject* popup) {
  if (!popup) return nullptr;
  AttachTimer(popup);
  auto* shop = popup->GetComponent<LifeShop>();
  return shop ? shop : popup->AddComponent<LifeShop>();
}

// May be called again on the same popup: each component is looked for before it is added, so
// nothing is doubled. Without an "Image/Timer" child it does nothing.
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
    if (!go->GetComponent<LifeRefillClock>()) go->AddComponent<LifeRefillClock>();
    // The label exists by now, found or made above, so the new LivesRefillLabel gets a text to
    // write to.
    if (!go->GetComponent<LivesRefillLabel>()) go->AddComponent<LivesRefillLabel>()->text = label;
  }
}
