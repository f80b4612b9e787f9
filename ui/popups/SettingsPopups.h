#pragma once
// The popups of the game's settings and notices: settings, the boosts' page, the rating popup,
// the reward notice, and the question before the game quits.
#include "ui/popups/PopupBase.h"

// "Settings": the sound and music switches, how to play, the boosts' page, rating the game.
class SettingsPopup : public PopupBase {
 public:
  // How to play: its pictures over the banner; settings closes.
  void Info();
  // The boosts' page over settings.
  void ShowInfo();
  bool ClosedByBackKey() const override { return true; }
  bool ComesWithTheRectangle() const override { return true; }

 protected:
  void Shown() override;
};

// "BoostInfo": every boost, one line each. Too tall to share the screen with the rectangle ad,
// which comes back with settings below it.
class BoostInfoPopup : public NoticePopup {
 protected:
  void Shown() override;
  void Hidden() override;
};

// "Rate": Rate opens the game's page and closes, Later only closes.
class RatePopup : public PopupBase {};

// "Reward": what the rewarded video paid.
class RewardPopup : public NoticePopup {};

// "QuitPanel": the question before the game quits, with the rectangle ad.
class QuitPopup : public PopupBase {
 public:
  bool ComesWithTheRectangle() const override { return true; }

 protected:
  void Shown() override;
};

// "Tutorial": how to play, page by page.
class HowToPlayPopup : public PopupBase {};
