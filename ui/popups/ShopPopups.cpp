/*
 * Fills the gem shop's labels from the session's products and handles the buy buttons of the gem
 * and lives shops. Both handlers take their number from the pressed button's label, so what the
 * player sees is what the code acts on.
 */
#include "ui/popups/ShopPopups.h"

#include "audio/SoundBase.h"
#include "platform/engine/Log.h"
#include "progress/InitScript.h"
#include "session/LevelManager.h"
#include "ui/UiNames.h"
#include "ui/popups/PopupSupport.h"

using engine::GameObject;
using popup_support::TextOf;

void GemsShopPopup::Shown() {
  LevelManager* lm = popup_support::Session();
  if (!lm) return;
  // Stops at the shorter of four packs and the product list: with two products, Pack3 and Pack4
  // keep the text they had. Packs count from 1, products from 0.
  for (int i = 1; i <= 4 && i <= static_cast<int>(lm->gemsProducts.size()); ++i) {
    const GemProduct& product = lm->gemsProducts[static_cast<std::size_t>(i - 1)];
    const std::string pack = "Image/Pack" + std::to_string(i);
    if (render::Text* t = TextOf(Child(pack + "/Count"))) t->text = std::to_string(product.count);
    if (render::Text* t = TextOf(Child(pack + "/Buy/Price"))) t->text = "$" + ui_names::Money(product.price);
  }
}

void GemsShopPopup::Buy(GameObject* pack) {
  PlaySound(&SoundBase::click);
  if (const auto gems = popup_support::NumberOn(pack, "Count")) {
    InitScript::waitedPurchaseGems = *gems;
    engine::Debug::LogError("In-app purchases are not enabled: " + pack->name() + " (" + std::to_string(*gems) +
                            " gems) was not bought.");
  }
  // No payment in this build: the player is told so over the shop, which stays open (its free
  // gems may still be had).
  popup_support::ShowGlobal(ui_names::kPurchaseNotice);
}

void LivesShopPopup::BuyLife(GameObject* button) {
  PlaySound(&SoundBase::click);
  const auto price = popup_support::NumberOn(button, "Price");
  // A missing price must not pass for a price of 0, which would give the refill away.
  if (!price) {
    engine::Debug::LogError("The lives shop's button shows no price; nothing is sold.");
    return;
  }
  InitScript* player = popup_support::Player();
  // Having exactly the price is enough: at a price of 12, 12 gems buy the refill and 11 open the
  // gem shop, with nothing spent. A missing player also leads there.
  if (player && player->progress().gems() >= *price) {
    player->SpendGems(*price);
    player->RestoreLives();
    CloseMenu();
  } else {
    popup_support::ShowGlobal(ui_names::kGemsShop);
  }
}
