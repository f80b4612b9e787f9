#pragma once
// What every popup does, whichever it is. Opening a popup is showing its object: it comes to the
// top of its canvas, with a darker shade when it opens over another popup, and its show clip
// ("show", or "bannerFailed" on the out-of-moves offer) calls ShowFinished at its end. Closing goes
// through CloseMenu, which does the popup's own exit step and plays the hide clip, at whose end the
// object is hidden. Only the top popup takes presses and the back key. Each popup is a class of its
// own (ui/popups/), made and bound to its buttons by its builder (ui/Popups.cpp).
#include <string_view>

#include "audio/AudioBanks.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "progress/RewardedAdsTypes.h"
#include "services/RecordStoreOwner.h"

class PopupBase : public engine::Behaviour, public BankUser, public RecordUser {
 public:
  // Play the swish sound when shown.
  bool PlayOnEnable = true;

  PopupBase();

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  // Closes the popup: its own exit step, then the hide clip.
  void CloseMenu();
  // Shown, not closing, and no popup open over it.
  bool IsTopPopup() const;
  bool closing() const { return closing_; }
  // The back key closes it when it is on top.
  virtual bool ClosedByBackKey() const { return false; }
  // The rectangle ad comes with it, in place of the banner, for as long as it is open.
  virtual bool ComesWithTheRectangle() const { return false; }
  // What its video button pays.
  virtual RewardedAdsType GetReward() const { return RewardedAdsType::GetGoOn; }

  // Buttons more than one popup has.
  void BuyGems();
  // The rewarded video for GetReward(); the popup closes while it plays.
  void ShowAds();
  // The level just played once more (also after a win, which has moved "OpenLevel" on).
  void Again();
  // The level is lost; back to the map.
  void BackToMap();

 protected:
  // The popup's own part of being shown, before its video button is set up.
  virtual void Shown() {}
  // The end of the show clip.
  virtual void ShowFinished() {}
  // The popup's own part of closing, before the pause it may close ends.
  virtual void Closing() {}
  // The popup's own part of being hidden, after the rectangle ad has been seen to.
  virtual void Hidden() {}

  engine::GameObject* Child(std::string_view path) const;
  // The rectangle ad in place of the banner.
  static void ShowTheRectangle();
  // The rectangle goes; the banner comes back where it belongs, outside a level (the menu, the map).
  static void RectangleGone();
  // Another popup beside it open (not closing) that the rectangle comes with.
  bool RectangleOwnerShown() const;

 private:
  void PrepareVideoButton();
  // Plays the hide clip, or hides at once without one.
  void Hide();
  bool closing_ = false;
};

// A popup that is only shown and closed (its buttons close it).
class PlainPopup : public PopupBase {};

// A popup the back key closes.
class NoticePopup : public PopupBase {
 public:
  bool ClosedByBackKey() const override { return true; }
};
