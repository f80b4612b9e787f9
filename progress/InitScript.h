#pragma once
// The player-state object of the game scene: it loads the player's progress (lives, gems, boost
// stock: PlayerProgress) from the record (its holder's data), which is saved after every change
// unless the holder is in test mode. It saves the timer, the lives and the exit date when the
// game pauses, quits or leaves the scene, holds the quit panel, and pays rewarded videos; what the
// popups do about a payout is the scene flow's, which hears rewardPaid and rewardUnpaid.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioBanks.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signal.h"
#include "platform/render/Graphic.h"
#include "platform/render/Sprite.h"
#include "platform/sdk/Ads.h"
#include "progress/DateTimeManager.h"
#include "progress/DateTimeText.h"
#include "progress/LevelSession.h"
#include "progress/PlayerProgress.h"
#include "progress/RewardedAdsTypes.h"
#include "services/AdEvents.h"
#include "services/GameData.h"
#include "services/PlayerAvatar.h"

enum class GameState;
class RecordStore;

class AdObjects;

class InitScript : public engine::Behaviour, public BankUser {
 public:
  static inline engine::Ref<InitScript> Instance;

  // Gems of a shop purchase that is waiting for its payment.
  static inline int waitedPurchaseGems = 0;
  static inline bool sound = true;
  static inline bool music = true;
  // The player's picture from the social network, once downloaded.
  static inline render::SpritePtr& profilePic = PlayerAvatar::profilePic;

  // The holder of the player's record, handed by the scene's root before this object wakes; without
  // one nothing is read or saved.
  engine::Ref<RecordStore> db;
  // The player's progress, owned by the scene's root; given before this object wakes.
  void SetProgress(PlayerProgress& progress) { progress_ = &progress; }
  PlayerProgress& progress() const { return *progress_; }
  // The scene's level session, handed down by the scene's root; null without one.
  void SetSession(LevelSession* session) { session_ = session; }
  // The popups' canvas ("CanvasGlobal"), handed down by the scene's root before this object wakes:
  // they start closed, and the back key on the map leaves an open one to close itself.
  engine::Ref<engine::GameObject> popups;

  // A rewarded video paid its reward (lives or gems given, or the level may go on).
  engine::Signal<RewardedAdsType> rewardPaid;
  // A rewarded video ended without paying.
  engine::Signal<RewardedAdsType> rewardUnpaid;

  // Raised by the developer key U (every level of the map but the last counts as passed with one
  // star): the scene's flow, which knows the map, answers it.
  engine::Signal<> passEveryLevelAsked;

  // Editor settings (constructor defaults); the lives' own are the progress's `settings`.
  int rewardedGems = 5;
  // When false, winning a level gives back the life spent to start it.
  bool losingLifeEveryGame = false;
  // Show the rating popup every n-th level started (0: never).
  int ShowRateEvery = 0;
  std::string RateURL, RateURLIOS;
  // The rating popup, hidden until ShowRate (made from "Prefabs/Rate" when that template exists).
  engine::Ref<engine::GameObject> rate;
  // The panel that asks before the game quits.
  engine::Ref<engine::GameObject> QuitPanel;
  // Shows the account name.
  engine::Ref<render::Text> usernameTxt;

  // Rewarded videos: uses counted before a limit period starts (0: no limit), the period, the uses
  // of each kind as last read, and the reward being watched.
  int dailyRewardedFrequency = 0;
  RewardedAdsTime dailyRewardedFrequencyTime = RewardedAdsTime::Day;
  std::array<int, 3> dailyRewardedShown{};
  std::array<date_text::TimePoint, 3> dailyRewardedShownDate{};
  RewardedAdsType currentReward = RewardedAdsType::GetLives;
  bool enableAds = true;
  // The run's ad objects, handed by the scene's builder; none: no ads.
  const AdObjects* adObjects = nullptr;
  bool enableSecondNetworkAds = false;
  bool enableUnityAds = false;
  std::string lastResponse;
  std::string status = "Ready";

  // The operations other parts call on the player object; the rules are PlayerProgress's.
  int GetLife() { return progress_->GetLife(); }
  void AddLife(int count) { progress_->AddLife(count); }
  void SpendLife(int count) { progress_->SpendLife(count); }
  void RestoreLives() { progress_->RestoreLives(); }
  void SetGems(int count) { progress_->SetGems(count); }
  void AddGems(int count) { progress_->AddGems(count); }
  // Callers compare the gems with the price first; a spend above the balance is refused. A spend
  // plays the cash sound.
  void SpendGems(int count);
  void PurchaseSucceded();
  // Adds `count` to the stock of that boost; `price` is paid by the caller.
  void BuyBoost(BoostType boostType, int /*price*/, int count) { progress_->BuyBoost(boostType, count); }
  void SpendBoost(BoostType boostType) { progress_->SpendBoost(boostType); }
  void SaveLevelStarsCount(int level, int starsCount);
  static std::string GetLevelKey(int number);
  void ShowRate();

  // ---- ads (InitScriptAds.cpp): the interstitial rules and the rewarded-video policy ----
  std::vector<AdEvents> adsEvents;
  sdk::AdRequest adRequest;
  // Told of every session state: counts the rules of that state and asks for their ad kinds.
  void CheckAdsEvents(GameState state);
  void ShowAdByType(AdType adType);
  // Logs and builds a request; shows nothing (the interstitials shown come from direct calls).
  void ShowAds(bool showAds = true);
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad() {}
  // True when the video button for `type` must not be offered; false counts one use of it.
  bool RewardedReachedLimit(RewardedAdsType type);
  // Asks the rewarded holder for the video of currentReward; CheckRewardedAds pays it and raises
  // rewardPaid.
  void ShowRewardedAds();
  void CheckRewardedAds();
  // The second video provider: never ready, shows nothing.
  bool IsOtherNetworkVideoReady() const { return false; }
  void ShowVideo() {}

  // The quit panel: Returnmain asks, QUIT quits, NOQUIT is the panel's "no" (its button closes it).
  void Returnmain();
  void QUIT();
  void NOQUIT();
  bool quitPanelShown() const;
  // The back key on the map: asks (Returnmain); with the panel already up, it closes it; with
  // another popup open, it leaves that popup to close. Without a panel the game quits.
  void OnBackOnMap();

  // Start-up: reads lives, gems, the refill timer and the exit date from the record, the rewarded
  // counters from the preference store, seeds a first launch, restores the volumes and closes every
  // popup under "CanvasGlobal".
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  // Writes the timer (only a running one unless `timerAlways`), the lives and `exitDate`, and
  // saves.
  void SaveProgress(bool timerAlways, const std::string& exitDate);
  // The ads controller's banner and rectangle.
  void ShowBannerAd();
  void HideBannerAd();
  void ShowRectAd();
  void HideRectAd();
  GameData* Record() const;
  void SaveRecord() const;
  // The rewarded-video limit period, on the record.
  DateTimeManager RewardPeriod() const;
  PlayerProgress* progress_ = nullptr;
  LevelSession* session_ = nullptr;
};
