#pragma once
// The one behaviour of every popup. It knows which popup it is by its scene object's name
// (ui/UiNames.h) and branches on it: what showing the popup sets up, what the end of its show
// animation does, what its buttons do and what closing it leaves behind.
//
// Opening a popup is showing its object; its show animation ("show", or "bannerFailed" on the
// out-of-moves offer) calls OnFinished at its end. Closing goes through CloseMenu, which does the
// popup's exit action and plays the hide animation, at whose end the object is hidden. A popup
// opened over another draws over it with a darker shade, and only the top one takes presses and
// the back key.
#include <map>
#include <string>

#include "audio/AudioBanks.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "progress/RewardedAdsTypes.h"
#include "services/GameData.h"

class AnimationManager : public engine::Behaviour, public BankUser {
 public:
  // Play the swish sound when shown.
  bool PlayOnEnable = true;
  // Presses of the play button on this popup (paces the interstitial of the level popup).
  int count = 0;
  std::map<std::string, std::string> parameters;
  bool WaitForPickupFriends = false;
  bool WaitForAksFriends = false;

  AnimationManager();

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  // Animation events.
  void OnFinished();
  void WaitForGiveUp();

  // Buttons.
  void Play();
  void Next();
  void Again();
  void BackToMap();
  void CloseMenu();
  void Close();
  void PlayTutorial();
  void Info();
  void ShowInfo();
  void PannlesAdsClose();
  void Settingbannerclose();
  void PlaySoundButton();
  void SwishSound();
  void TargetCheck(bool check, int n = 1);
  void ShowGameOver();
  void GoRate();
  void ShowAds();
  RewardedAdsType GetReward() const;

  // The out-of-moves offer.
  void BuyFailed(engine::GameObject* button);
  void GoOnFailed();
  void GiveUp();
  // The banner stands still, waiting for the player's decision.
  bool waitingForDecision() const;

  // Shops.
  void BuyGems();
  void Buy(engine::GameObject* pack);
  void BuyLifeShop();
  void BuyLife(engine::GameObject* button);
  void BuyBoost(BoostType boostType, int price, int count);

  // Settings and pause: the toggles, each given its off marker.
  void SoundOff(engine::GameObject* off);
  void MusicOff(engine::GameObject* off);

  // Shown, not closing, and no popup open over it.
  bool IsTopPopup() const;
  bool closing() const { return closing_; }

 private:
  engine::Routine MenuComplete();
  engine::Routine MenuCompleteScoring();
  engine::Routine WaitHalfASecond();
  engine::GameObject* Child(std::string_view path) const;
  void SetBannerSpeed(float speed);
  void PrepareVideoButton();
  // Plays the hide animation, or hides at once without one.
  void Hide();
  bool closing_ = false;
};
