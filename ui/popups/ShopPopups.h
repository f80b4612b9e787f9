#pragma once
// The shops: gems (for money, which this build does not take), lives and boosts (for gems), and
// the notice that no payment is taken.
#include "platform/engine/GameObject.h"
#include "ui/popups/PopupBase.h"

// "GemsShop": four packs and a video for free gems.
class GemsShopPopup : public PopupBase {
 public:
  // A pack's buy button: no payment in this build, so the player is told so over the shop.
  void Buy(engine::GameObject* pack);
  bool ClosedByBackKey() const override { return true; }
  RewardedAdsType GetReward() const override { return RewardedAdsType::GetGems; }

 protected:
  // The packs' gems and prices, from the session's products.
  void Shown() override;
};

// "LiveShop": a full refill for gems, or a video for a life (the view of the refill is LifeShop).
class LivesShopPopup : public PopupBase {
 public:
  // The refill's button, with the price on its "Price" label.
  void BuyLife(engine::GameObject* button);
  bool ClosedByBackKey() const override { return true; }
  RewardedAdsType GetReward() const override { return RewardedAdsType::GetLives; }
};

// "BoostShop": a boost's packs for gems (sold by its BoostShop).
class BoostShopPopup : public NoticePopup {};

// "PurchaseNotice": over the gem shop, no payment in this build.
class PurchaseNoticePopup : public NoticePopup {};
