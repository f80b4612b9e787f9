#pragma once
// The ads controller: one for the whole run (made by services/AdObjects.h, kept across scene loads). It holds
// the top banner, the medium rectangle, an interstitial and a rewarded ad, loads them after the
// SDK has started, shows and hides them for the callers of the placement table and passes the
// app's return to the foreground on to the app-open manager.
//
// SDK events may arrive on the SDK's thread: their handlers log, raise the editor events and hide
// a banner that loaded while it was meant to be hidden; every request or game step they lead to is
// posted to the main thread.
#include <atomic>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/sdk/Ads.h"
#include "services/AdHandlerGuard.h"

class AppOpenAdManager;

class AdsController : public engine::Behaviour {
 public:
  // Settings (filled from services/AdSettings.h by the scene that makes the controller).
  std::string AppID;
  bool servicesReady = false;
  std::string BannerAdID;
  std::string RectBannerAdID;
  std::string interstitialAdID;
  std::string rewardedAdID;
  bool testAds = false;
  std::string requestKeyword;

  std::shared_ptr<sdk::BannerView> bannerView;
  std::shared_ptr<sdk::BannerView> rectBannerView;
  std::shared_ptr<sdk::InterstitialAd> interstitialAd;
  std::shared_ptr<sdk::RewardedAd> rewardedAd;

  // Editor-wired listeners; raised on the thread the SDK event came on.
  sdk::AdEvent<> OnAdLoadedEvent, OnAdFailedToLoadEvent, OnAdOpeningEvent, OnAdFailedToShowEvent,
      OnUserEarnedRewardEvent, OnAdClosedEvent;

  // The banners are meant to be on screen (read by the SDK's handlers too).
  std::atomic<bool> isbannervisible{false};
  std::atomic<bool> isRectBannervisible{false};
  // The current top banner has finished loading (a show before that is undone by its load).
  std::atomic<bool> bannerLoaded{false};
  // The wait between the full-screen start-up requests, in game seconds.
  float adRequestDealy = 0.22f;
  engine::Ref<AppOpenAdManager> openAdReference;

  void RequestBannerAd();
  void RequestRectBannerAd();
  void RequestAndLoadInterstitialAd();
  void RequestAndLoadRewardedAd();
  void ShowBanner();
  void HideBanner();
  void ShowBannerTopRight();
  void DestroyBannerAd();
  void DestroyRectBannerAd();
  void DestroyInterstitialAd();
  void ShowRect();
  void HideRect();
  void ShowInterstitial(bool _unitmediation = false);
  void ShowRewardedAd(bool unused = false);
  void ShowOpenAd();
  void OnAppStateChanged(sdk::AppState state);
  void LogEvent(const std::string& _event);
  sdk::AdRequest CreateAdRequest() const;
  void PrintStatus(const std::string& message);
  // Does nothing: the reward of this rewarded ad is nobody's (RewardedAds's pays).
  void OnRewardedVideoComplete() {}

  engine::Routine InitializeFullScreenAds();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void HandleInitCompleteAction();
  void AttachBannerHandlers(const std::shared_ptr<sdk::BannerView>& view, bool rectangle);
  // Posts work for this controller to the main thread; it runs only if the controller still exists.
  void Post(void (AdsController::*fn)());
  template <class... Args, class F>
  void Attach(sdk::AdEvent<Args...>& event, F body);

  std::shared_ptr<sdk::AdService> ads_;
  std::shared_ptr<AdHandlerGuard<AdsController>> guard_;
  engine::Ref<AdsController> self_;
  int appStateToken_ = 0;
};

// " (currency: XXX, value: N" after the leading text, as the paid-event log lines have it.
std::string AdPaidLine(const std::string& text, const sdk::AdValue& value);
