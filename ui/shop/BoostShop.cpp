/*
 * Shows one boost's packs and sells them for gems. SetBoost remembers the boost and writes its
 * counts and prices on the labels; a press reads those labels back and passes the numbers to the
 * second BuyBoost, which does the paying. The label format is therefore a contract between writing
 * and reading.
 */
#include "ui/shop/BoostShop.h"

#include <charconv>
#include <optional>

#include "platform/engine/Log.h"
#include "progress/InitScript.h"
#include "session/LevelManager.h"
#include "session/SessionAudio.h"
#include "ui/popups/PopupSupport.h"

namespace {

render::Text* Label(engine::GameObject* root, const std::string& path) {
  engine::Transform* t = root ? root->transform().Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<render::Text>() : nullptr;
}

// Stricter than the popups' number reader, because a sale depends on it: the whole text must be
// one number of 0 or more. "12" gives 12, while "12 gems", "-3", an empty text and a number too
// big for int give nullopt.
std::optional<int> ParseCount(std::string_view s) {
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

}  // namespace

void BoostShop::SetBoost(BoostType type) {
  boostType = type;
  gameObject()->SetActive(true);
  // A negative value would turn into a huge index here, so the one comparison below covers both
  // ends of the range.
  const auto index = static_cast<std::size_t>(type);
  if (index >= boostProducts.size()) {
    engine::Debug::LogError("The boost shop has no packs for boost " + std::to_string(static_cast<int>(type)) + ".");
    return;
  }
  const BoostProduct& product = boostProducts[index];
  if (icon) icon->sprite = product.icon;
  if (description) description->text = product.description;
  // Pack names count from 1 and the arrays from 0: BuyBoost1 shows count[0] and GemPrices[0].
  for (int i = 1; i <= 3; ++i) {
    const std::string pack = "Image/BuyBoost" + std::to_string(i);
    if (render::Text* count = Label(gameObject(), pack + "/Count"))
      count->text = "x" + std::to_string(product.count[static_cast<std::size_t>(i - 1)]);
    if (render::Text* price = Label(gameObject(), pack + "/Price"))
      price->text = std::to_string(product.GemPrices[static_cast<std::size_t>(i - 1)]);
  }
}

void BoostShop::BuyBoost(engine::GameObject* pack) {
  render::Text* countLabel = Label(pack, "Count");
  render::Text* priceLabel = Label(pack, "Price");
  std::string countText = countLabel ? countLabel->text : "";
  // Takes off the "x" that SetBoost put in front: "x5" becomes "5". ParseCount would refuse the
  // text with it.
  if (!countText.empty() && countText.front() == 'x') countText.erase(0, 1);
  const auto count = ParseCount(countText);
  const auto price = priceLabel ? ParseCount(priceLabel->text) : std::nullopt;
  if (!count || !price) {
    engine::Debug::LogError("The boost pack \"" + (pack ? pack->name() : std::string("?")) +
                            "\" has no readable count or price; nothing is sold.");
    return;
  }
  BuyBoost(boostType, *price, *count);
}

void BoostShop::BuyBoost(BoostType type, int price, int count) {
  PlaySound(&SoundBase::click);
  InitScript* player = InitScript::Instance.get();
  // The gems are checked before anything changes, so a refused sale leaves gems and boosts as they
  // were and the shop open beneath the gem shop.
  if (player && player->progress().gems() >= price) {
    player->SpendGems(price);
    player->BuyBoost(type, price, count);
    gameObject()->SetActive(false);
  } else if (engine::GameObject* gems = popup_support::Global("GemsShop")) {
    gems->SetActive(true);
  }
}
