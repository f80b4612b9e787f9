#pragma once
// The offers to keep a lost level going: the out-of-moves offer, and the last chance before the
// game-over notice.
#include "platform/engine/GameObject.h"
#include "ui/popups/PopupBase.h"

// "PreFailed": a banner that springs open and stands still, waiting for the player's decision:
// buy more moves (or seconds) for gems, watch a video for them, or give up; then it shrinks away.
class OutOfMovesPopup : public PopupBase {
 public:
  OutOfMovesPopup();
  void Update() override;

  // The banner stands still, waiting for the player's decision.
  bool waitingForDecision() const;
  // The buy button, with the price on its "Price" label; presses while the banner moves are ignored.
  void BuyFailed(engine::GameObject* button);
  // More moves or seconds, and the banner moves on.
  void GoOnFailed();
  void GiveUp();

 protected:
  void Shown() override;
  void ShowFinished() override;

 private:
  // The animation event where the banner stops.
  void WaitForGiveUp();
  void SetBannerSpeed(float speed);
};

// "MenuPreGameOver": the level goes on for the session's price of a continue (`FailedCost`), or
// the game-over notice follows.
class LastChancePopup : public PopupBase {
 public:
  void Play();
  // The price on the popup's message and button.
  void ShowPrice(int gems);

 protected:
  void Shown() override;
  void Closing() override;

 private:
  void ShowGameOver();
};
