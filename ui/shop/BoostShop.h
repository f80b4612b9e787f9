#pragma once
// The boost shop popup ("BoostShop" under "CanvasGlobal"): shows one boost with its three packs and
// sells a pack for gems. Children: "Image/BuyBoost1" … "Image/BuyBoost3", each with the labels
// "Count" ("x" and the boosts in the pack) and "Price" (gems).
#include <array>
#include <string>
#include <vector>

#include "audio/AudioBanks.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"
#include "platform/render/Sprite.h"
#include "services/GameData.h"

struct BoostProduct {
  render::SpritePtr icon;
  std::string description;
  std::array<int, 3> count{};      // boosts per pack
  std::array<int, 3> GemPrices{};  // gems per pack
};

class BoostShop : public engine::Behaviour, public BankUser {
 public:
  // Indexed by the BoostType value.
  std::vector<BoostProduct> boostProducts;
  engine::Ref<render::Image> icon;
  engine::Ref<render::Text> description;
  BoostType boostType = BoostType::None;

  void SetBoost(BoostType type);
  // The pressed pack (its scene object): pays its price and adds its boosts, or opens the gem shop
  // when the gems do not reach. A pack whose labels are not numbers sells nothing.
  void BuyBoost(engine::GameObject* pack);
  // Pays `price` gems for `count` boosts of `type` and closes the shop; with too few gems, opens
  // the gem shop and changes nothing.
  void BuyBoost(BoostType type, int price, int count);
};
