#include "services/GoogleAdMobController.h"

#include "platform/engine/Screen.h"

#include "platform/engine/Log.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/HouseAds.h"
#include "platform/sdk/Network.h"
#include "services/AppOpenAdManager.h"

using engine::Debug;

namespace {
bool NetworkReachable() { return sdk::Network::Reachable(); }
}  // namespace

std::string AdPaidLine(const std::string& text, const sdk::AdValue& value) {
  return text + " (currency: " + value.currencyCode + ", value: " + std::to_string(value.value);
}

// Wraps a handler so that it reaches the controller through the shared guard instead of a captured
// `this`. The SDK may still hold the handler after the controller has gone; the closure keeps the
// guard object alive, and OnDestroy releases the guard before it takes the ads down.
template <class... Args, class F>
void GoogleAdMobController::Attach(sdk::AdEvent<Args...>& event, F body) {
  event.Add([guard = guard_, body](Args... args) {
    guard->Run([&](GoogleAdMobController& c) { body(c, args...); });
  });
}

void GoogleAdMobController::Post(void (GoogleAdMobController::*fn)()) {
  engine::Ref<GoogleAdMobController> self = self_;
  // The Ref is tested when the work runs, not when it is posted, because the controller may be
  // destroyed in between.
  auto work = [self, fn] {
    if (self) (self.get()->*fn)();
  };
  // Without a service, as before Start, the work runs at once on the calling thread.
  if (ads_)
    ads_->ExecuteOnMainThread(work);
  else
    work();
}

void GoogleAdMobController::Awake() {
  // Made for a duplicate as well, since OnDestroy releases the guard without a null test.
  guard_ = AdHandlerGuard<GoogleAdMobController>::Make(this);
  self_ = this;
  // The first controller keeps the slot. A later one only marks its object for destruction, so the
  // rest of this method still runs for it, and Start has to turn it away separately.
  if (!Instance)
    Instance = this;
  else if (Instance.get() != this)
    engine::Destroy(gameObject());
  engine::DontDestroyOnLoad(gameObject());
}

void GoogleAdMobController::Start() {
  if (Instance.get() != this) return;  // a duplicate, going at the end of this frame
  ads_ = sdk::AdService::Default();
  // The test units must replace the configured ids before the first request reads them. Both
  // banner shapes share one test unit.
  if (testAds) {
    AdmobAppID = "house-test/app";
    BannerAdID = sdk::HouseAdTestUnits::banner;
    RectBannerAdID = sdk::HouseAdTestUnits::banner;
    interstitialAdID = sdk::HouseAdTestUnits::interstitial;
    rewardedAdID = sdk::HouseAdTestUnits::rewarded;
  }
  // The pause setting and the request configuration go in before Initialize, so that they are in
  // place when the first ad is requested.
  ads_->SetPauseAppDuringFullScreenAds(true);
  ads_->SetRequestConfiguration({sdk::ChildDirectedTreatment::Unspecified});
  ads_->Initialize([guard = guard_] { guard->Run([](GoogleAdMobController& c) { c.HandleInitCompleteAction(); }); });
  if (openAdReference) openAdReference->LoadAd();
  engine::Ref<GoogleAdMobController> self = self_;
  // The token is kept for OnDestroy, which treats 0 as no subscription.
  appStateToken_ = ads_->SubscribeAppStateChanged([self](sdk::AppState s) {
    if (self) self->OnAppStateChanged(s);
  });
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

// The guard is released first, so that handlers are cut off before the ads they belong to are
// destroyed. A duplicate leaves after its own clean-up: it must not clear the Instance that
// belongs to the first controller.
void GoogleAdMobController::OnDestroy() {
  guard_->Release();
  if (ads_ && appStateToken_) ads_->UnsubscribeAppStateChanged(appStateToken_);
  if (Instance.get() != this) return;
  Instance.Reset();
  // The views belong to this controller: they leave the screen with it.
  DestroyBannerAd();
  DestroyRectBannerAd();
  DestroyInterstitialAd();
  if (rewardedAd) rewardedAd->Destroy();
}

// On the SDK's thread.
void GoogleAdMobController::HandleInitCompleteAction() {
  Debug::Log("Initialization complete.");
  // The Ref is copied into the posted work and tested there, as the controller may go away before
  // the main thread gets to it. Coroutines are started from that thread, not from the SDK's.
  engine::Ref<GoogleAdMobController> self = self_;
  ads_->ExecuteOnMainThread([self] {
    if (!self) return;
    Debug::Log("Initialization complete.");
    self->StartCoroutine(self->InitializeFullScreenAds());
  });
}

// Spreads the requests out instead of sending them together: with the default wait of 0.22 they
// start at about 0, 0.22, 0.44 and 0.66 game seconds, in the order interstitial, banner,
// rectangle, rewarded.
engine::Routine GoogleAdMobController::InitializeFullScreenAds() {
  // Both flags are down before the requests go out, so the banners are only preloaded: the loaded
  // handler hides a view whose flag is false.
  isbannervisible = false;
  isRectBannervisible = false;
  RequestAndLoadInterstitialAd();
  co_await engine::WaitForSeconds(adRequestDealy);
  RequestBannerAd();
  co_await engine::WaitForSeconds(adRequestDealy);
  RequestRectBannerAd();
  co_await engine::WaitForSeconds(adRequestDealy);
  RequestAndLoadRewardedAd();
  co_await engine::WaitForSeconds(adRequestDealy);
}

sdk::AdRequest GoogleAdMobController::CreateAdRequest() const { return sdk::AdRequest().AddKeyword(requestKeyword); }

void GoogleAdMobController::AttachBannerHandlers(const std::shared_ptr<sdk::BannerView>& view, bool rectangle) {
  std::weak_ptr<sdk::BannerView> weak = view;
  Attach(view->OnLoaded, [weak, rectangle](GoogleAdMobController& c) {
    Debug::Log("Banner ad loaded.");
    if (!rectangle) c.bannerLoaded = true;
    c.OnAdLoadedEvent.Invoke();
    const bool meantVisible = rectangle ? c.isRectBannervisible.load() : c.isbannervisible.load();
    if (!meantVisible)
      if (auto v = weak.lock()) v->Hide();
  });
  Attach(view->OnFailedToLoad, [](GoogleAdMobController& c, sdk::AdError e) {
    Debug::Log("Banner ad failed to load with error: " + e.message);
    c.OnAdFailedToLoadEvent.Invoke();
  });
  Attach(view->OnOpening, [](GoogleAdMobController& c) {
    Debug::Log("Banner ad opening.");
    c.OnAdOpeningEvent.Invoke();
  });
  Attach(view->OnClosed, [](GoogleAdMobController& c) {
    Debug::Log("Banner ad closed.");
    c.OnAdClosedEvent.Invoke();
  });
  Attach(view->OnPaid, [](GoogleAdMobController&, sdk::AdValue v) {
    Debug::Log(AdPaidLine("Banner ad received a paid event.", v));
  });
}

void GoogleAdMobController::RequestBannerAd() {
  if (!NetworkReachable() || !ads_) return;
  Debug::Log("Requesting Banner ad.");
  if (bannerView) bannerView->Destroy();
  bannerLoaded = false;
  bannerView = ads_->CreateBannerView(BannerAdID, sdk::AdSize::Banner, sdk::AdPosition::Top);
  AttachBannerHandlers(bannerView, false);
  bannerView->LoadAd(CreateAdRequest());
}

void GoogleAdMobController::RequestRectBannerAd() {
  if (!NetworkReachable() || !ads_) return;
  Debug::Log("Requesting Banner ad.");
  if (rectBannerView) rectBannerView->Destroy();
  rectBannerView = ads_->CreateBannerView(RectBannerAdID, sdk::AdSize::MediumRectangle, sdk::AdPosition::TopLeft);
  AttachBannerHandlers(rectBannerView, true);
  rectBannerView->LoadAd(CreateAdRequest());
}

// Replaces the current interstitial with a fresh one and loads it. A failed load is not retried
// here; the next ShowAdmobInterstitial that finds nothing loaded asks again.
void GoogleAdMobController::RequestAndLoadInterstitialAd() {
  if (!NetworkReachable() || !ads_) return;
  Debug::Log("Requesting Interstitial ad.");
  DestroyInterstitialAd();
  interstitialAd = ads_->CreateInterstitialAd(interstitialAdID);
  Attach(interstitialAd->OnLoaded, [](GoogleAdMobController& c) {
    Debug::Log("Interstitial ad loaded.");
    c.OnAdLoadedEvent.Invoke();
  });
  Attach(interstitialAd->OnFailedToLoad, [](GoogleAdMobController& c, sdk::AdError e) {
    Debug::Log("Interstitial ad failed to load with error: " + e.message);
    c.OnAdFailedToLoadEvent.Invoke();
  });
  Attach(interstitialAd->OnOpening, [](GoogleAdMobController& c) {
    Debug::Log("Interstitial ad opening.");
    c.OnAdOpeningEvent.Invoke();
  });
  Attach(interstitialAd->OnClosed, [](GoogleAdMobController& c) {
    Debug::Log("Interstitial ad closed.");
    c.OnAdClosedEvent.Invoke();
    // Posted, not called directly: the request destroys and replaces the very ad whose closed
    // event is being raised, and it has to run on the main thread.
    c.Post(&GoogleAdMobController::RequestAndLoadInterstitialAd);
  });
  Attach(interstitialAd->OnImpression,
         [](GoogleAdMobController&) { Debug::Log("Interstitial ad recorded an impression."); });
  Attach(interstitialAd->OnFailedToShow,
         [](GoogleAdMobController&, sdk::AdError) { Debug::Log("Interstitial ad failed to show."); });
  Attach(interstitialAd->OnPaid, [](GoogleAdMobController&, sdk::AdValue v) {
    Debug::Log(AdPaidLine("Interstitial ad received a paid event.", v));
  });
  interstitialAd->Load(CreateAdRequest());
}

void GoogleAdMobController::RequestAndLoadRewardedAd() {
  if (!NetworkReachable() || !ads_) return;
  Debug::Log("Requesting Rewarded ad.");
  // The previous ad is dropped, not destroyed.
  rewardedAd = ads_->CreateRewardedAd(rewardedAdID);
  Attach(rewardedAd->OnLoaded, [](GoogleAdMobController& c) {
    Debug::Log("Reward ad loaded.");
    c.OnAdLoadedEvent.Invoke();
  });
  Attach(rewardedAd->OnFailedToLoad, [](GoogleAdMobController& c, sdk::AdError) {
    Debug::Log("Reward ad failed to load.");
    c.OnAdFailedToLoadEvent.Invoke();
  });
  Attach(rewardedAd->OnOpening, [](GoogleAdMobController& c) {
    Debug::Log("Reward ad opening.");
    c.OnAdOpeningEvent.Invoke();
  });
  Attach(rewardedAd->OnFailedToShow, [](GoogleAdMobController& c, sdk::AdError e) {
    Debug::Log("Reward ad failed to show with error: " + e.message);
    c.OnAdFailedToShowEvent.Invoke();
  });
  Attach(rewardedAd->OnClosed, [](GoogleAdMobController& c) {
    Debug::Log("Reward ad closed.");
    c.OnAdClosedEvent.Invoke();
    c.Post(&GoogleAdMobController::RequestAndLoadRewardedAd);
  });
  Attach(rewardedAd->OnUserEarnedReward, [](GoogleAdMobController& c, sdk::Reward r) {
    char amount[32];
    // %g drops trailing zeros, so an amount of 10 is logged as "10", where std::to_string on a
    // double would give "10.000000".
    std::snprintf(amount, sizeof amount, "%g", r.amount);
    Debug::Log(std::string("User earned Reward ad reward: ") + amount);
    c.OnUserEarnedRewardEvent.Invoke();
    c.Post(&GoogleAdMobController::OnRewardedVideoComplete);
  });
  Attach(rewardedAd->OnImpression, [](GoogleAdMobController&) { Debug::Log("Reward ad recorded an impression."); });
  Attach(rewardedAd->OnPaid, [](GoogleAdMobController&, sdk::AdValue v) {
    Debug::Log(AdPaidLine("Rewarded ad received a paid event.", v));
  });
  rewardedAd->Load(CreateAdRequest());
}

void GoogleAdMobController::ShowAdmobBanner() {
  if (bannerView && NetworkReachable()) bannerView->Show();
}

void GoogleAdMobController::HideAdmobBanner() {
  if (bannerView) bannerView->Hide();
}

void GoogleAdMobController::ShowBannerTopRight() {
  if (!bannerView || isbannervisible) return;
  isbannervisible = true;
  bannerView->SetPosition(sdk::AdPosition::TopLeft);
  bannerView->Show();
}

void GoogleAdMobController::DestroyBannerAd() {
  if (bannerView) bannerView->Destroy();
}

void GoogleAdMobController::DestroyRectBannerAd() {
  if (rectBannerView) rectBannerView->Destroy();
}

void GoogleAdMobController::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->Destroy();
}

void GoogleAdMobController::ShowAdmobRect() {
  if (!NetworkReachable()) return;
  if (rectBannerView && !isRectBannervisible) {
    // The flag goes up before Show, so that a load finishing on the SDK's thread between the two
    // steps does not hide the rectangle again. With no view yet the flag stays down, and the call
    // is not remembered for later.
    isRectBannervisible = true;
    rectBannerView->Show();
  }
}

// Hiding needs no network: a rectangle must be able to leave the screen while offline.
void GoogleAdMobController::HideAdmobRect() {
  if (rectBannerView) {
    // Lowered before Hide, so that a load which finishes afterwards hides the rectangle too.
    isRectBannervisible = false;
    rectBannerView->Hide();
  }
}

// Shows the interstitial only if it has loaded. Otherwise this call shows nothing and posts a new
// request, which also replaces an ad still loading.
void GoogleAdMobController::ShowAdmobInterstitial(bool /*_unitmediation*/) {
  if (!NetworkReachable()) return;
  if (interstitialAd && interstitialAd->IsLoaded()) {
    interstitialAd->Show();
    return;
  }
  Debug::Log("Interstitial ad is not ready yet.");
  Post(&GoogleAdMobController::RequestAndLoadInterstitialAd);
}

void GoogleAdMobController::ShowAdmobRewardedAd(bool /*unused*/) {
  if (!NetworkReachable()) return;
  Debug::Log("RewaredClick");
  if (rewardedAd) {
    rewardedAd->Show();
    return;
  }
  Debug::Log("Rewarded ad is not ready yet.");
  Post(&GoogleAdMobController::RequestAndLoadRewardedAd);
}

void GoogleAdMobController::ShowOpenAd() {
  if (openAdReference) openAdReference->ShowAdIfAvailable();
}

void GoogleAdMobController::OnAppStateChanged(sdk::AppState state) {
  Debug::Log(std::string("App State is ") + sdk::AppStateName(state));
  // Only the return to the foreground offers the app-open ad; other states are just logged.
  if (state == sdk::AppState::Foreground && openAdReference) openAdReference->ShowAdIfAvailable();
}

void GoogleAdMobController::LogEvent(const std::string& _event) {
  // Events that come before firebaseReady is set are dropped, not queued.
  if (!firebaseReady) return;
  sdk::Analytics::Default()->LogEvent(_event);
  Debug::Log("FireBaseEventtttttttttt :" + _event);
}

void GoogleAdMobController::PrintStatus(const std::string& message) { Debug::Log(message); }
