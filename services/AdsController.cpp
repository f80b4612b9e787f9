/*
 * Requests the banner, rectangle, interstitial and rewarded ad in turn once the SDK has started,
 * shows or hides them on call, and asks for the next full-screen ad when one closes. Awake makes
 * the guard and the self reference that later callbacks need; Start then fills ads_ and starts the
 * SDK, whose completion leads to InitializeFullScreenAds. Ad event handlers reach the controller
 * through the guard, and the requests they cause go through Post. The visibility flags link the
 * show and hide calls with the load handlers, which read them to decide whether a fresh banner
 * stays on screen.
 */
#include "services/AdsController.h"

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

template <class... Args, class F>
void AdsController::Attach(sdk::AdEvent<Args...>& event, F body) {
  // The handler holds the guard by shared pointer, so the guard outlives the controller if the
  // event does. After Release the body is skipped, which is why bodies take the controller as a
  // parameter and do not capture this.
  event.Add([guard = guard_, body](Args... args) {
    guard->Run([&](AdsController& c) { body(c, args...); });
  });
}

void AdsController::Post(void (AdsController::*fn)()) {
  // The work captures a reference in place of this, because the controller may be destroyed
  // between posting and running; the test is made when the work runs.
  engine::Ref<AdsController> self = self_;
  auto work = [self, fn] {
    if (self) (self.get()->*fn)();
  };
  // Before Start there is no service to post to, so the work runs at once on the caller's thread.
  if (ads_)
    ads_->ExecuteOnMainThread(work);
  else
    work();
}

void AdsController::Awake() {
  // Must come before Start, which copies both the guard and the self reference into the SDK
  // callbacks, and before any Attach.
  guard_ = AdHandlerGuard<AdsController>::Make(this);
  self_ = this;
  engine::DontDestroyOnLoad(gameObject());
}

void AdsController::Start() {
  ads_ = sdk::AdService::Default();
  // The ids are replaced before the SDK is started, so every request made after its start uses the
  // test units. Both banner shapes share one test unit.
  if (testAds) {
    AppID = "house-test/app";
    BannerAdID = sdk::HouseAdTestUnits::banner;
    RectBannerAdID = sdk::HouseAdTestUnits::banner;
    interstitialAdID = sdk::HouseAdTestUnits::interstitial;
    rewardedAdID = sdk::HouseAdTestUnits::rewarded;
  }
  ads_->SetPauseAppDuringFullScreenAds(true);
  ads_->SetRequestConfiguration({sdk::ChildDirectedTreatment::Unspecified});
  ads_->Initialize([guard = guard_] { guard->Run([](AdsController& c) { c.HandleInitCompleteAction(); }); });
  if (openAdReference) openAdReference->LoadAd();
  engine::Ref<AdsController> self = self_;
  appStateToken_ = ads_->SubscribeAppStateChanged([self](sdk::AppState s) {
    if (self) self->OnAppStateChanged(s);
  });
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void AdsController::OnDestroy() {
  // Comes first: it waits for a handler running on another thread, and afterwards no guarded
  // handler runs its body. An event raised by the Destroy calls below therefore cannot post a new
  // request.
  guard_->Release();
  // A token of 0 means that Start never subscribed.
  if (ads_ && appStateToken_) ads_->UnsubscribeAppStateChanged(appStateToken_);
  // The views belong to this controller: they leave the screen with it.
  DestroyBannerAd();
  DestroyRectBannerAd();
  DestroyInterstitialAd();
  if (rewardedAd) rewardedAd->Destroy();
}

// On the SDK's thread.
void AdsController::HandleInitCompleteAction() {
  Debug::Log("Initialization complete.");
  engine::Ref<AdsController> self = self_;
  // The coroutine has to start on the main thread, so this only posts; the reference is tested
  // there because the controller may have gone by then.
  ads_->ExecuteOnMainThread([self] {
    if (!self) return;
    Debug::Log("Initialization complete.");
    self->StartCoroutine(self->InitializeFullScreenAds());
  });
}

// Spaces the requests out: with a delay of 0.22 the interstitial is asked for at 0, the banner at
// about 0.22, the rectangle at 0.44 and the rewarded ad at 0.66 game seconds. A request made
// offline returns without effect and the sequence moves on to the next. Both flags start cleared,
// so the banners load hidden unless a show call sets them meanwhile.
engine::Routine AdsController::InitializeFullScreenAds() {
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

sdk::AdRequest AdsController::CreateAdRequest() const { return sdk::AdRequest().AddKeyword(requestKeyword); }

void AdsController::AttachBannerHandlers(const std::shared_ptr<sdk::BannerView>& view, bool rectangle) {
  // The handler is kept by the view's own event, so a shared pointer here would make the view hold
  // itself alive.
  std::weak_ptr<sdk::BannerView> weak = view;
  Attach(view->OnLoaded, [weak, rectangle](AdsController& c) {
    Debug::Log("Banner ad loaded.");
    if (!rectangle) c.bannerLoaded = true;
    c.OnAdLoadedEvent.Invoke();
    // A finished load leaves the view showing unless it is hidden here. The flag decides: after
    // ShowBannerTopRight the banner stays, while after a plain ShowBanner, which sets no flag, it
    // is hidden again.
    const bool meantVisible = rectangle ? c.isRectBannervisible.load() : c.isbannervisible.load();
    if (!meantVisible)
      if (auto v = weak.lock()) v->Hide();
  });
  Attach(view->OnFailedToLoad, [](AdsController& c, sdk::AdError e) {
    Debug::Log("Banner ad failed to load with error: " + e.message);
    c.OnAdFailedToLoadEvent.Invoke();
  });
  Attach(view->OnOpening, [](AdsController& c) {
    Debug::Log("Banner ad opening.");
    c.OnAdOpeningEvent.Invoke();
  });
  Attach(view->OnClosed, [](AdsController& c) {
    Debug::Log("Banner ad closed.");
    c.OnAdClosedEvent.Invoke();
  });
  Attach(view->OnPaid, [](AdsController&, sdk::AdValue v) {
    Debug::Log(AdPaidLine("Banner ad received a paid event.", v));
  });
}

void AdsController::RequestBannerAd() {
  if (!NetworkReachable() || !ads_) return;
  Debug::Log("Requesting Banner ad.");
  if (bannerView) bannerView->Destroy();
  // Cleared before the new view exists, so the flag never speaks for the view just replaced.
  bannerLoaded = false;
  bannerView = ads_->CreateBannerView(BannerAdID, sdk::AdSize::Banner, sdk::AdPosition::Top);
  // Handlers are attached before LoadAd so that an early result is not missed; the other requests
  // keep the same order.
  AttachBannerHandlers(bannerView, false);
  bannerView->LoadAd(CreateAdRequest());
}

void AdsController::RequestRectBannerAd() {
  if (!NetworkReachable() || !ads_) return;
  Debug::Log("Requesting Banner ad.");
  if (rectBannerView) rectBannerView->Destroy();
  rectBannerView = ads_->CreateBannerView(RectBannerAdID, sdk::AdSize::MediumRectangle, sdk::AdPosition::TopLeft);
  AttachBannerHandlers(rectBannerView, true);
  rectBannerView->LoadAd(CreateAdRequest());
}

void AdsController::RequestAndLoadInterstitialAd() {
  if (!NetworkReachable() || !ads_) return;
  Debug::Log("Requesting Interstitial ad.");
  DestroyInterstitialAd();
  interstitialAd = ads_->CreateInterstitialAd(interstitialAdID);
  Attach(interstitialAd->OnLoaded, [](AdsController& c) {
    Debug::Log("Interstitial ad loaded.");
    c.OnAdLoadedEvent.Invoke();
  });
  Attach(interstitialAd->OnFailedToLoad, [](AdsController& c, sdk::AdError e) {
    Debug::Log("Interstitial ad failed to load with error: " + e.message);
    c.OnAdFailedToLoadEvent.Invoke();
  });
  Attach(interstitialAd->OnOpening, [](AdsController& c) {
    Debug::Log("Interstitial ad opening.");
    c.OnAdOpeningEvent.Invoke();
  });
  Attach(interstitialAd->OnClosed, [](AdsController& c) {
    Debug::Log("Interstitial ad closed.");
    c.OnAdClosedEvent.Invoke();
    // Closing one ad asks for the next, so another can be ready for the following show. It is
    // posted because this handler may be on the SDK's thread, and the request replaces the very ad
    // whose event is running.
    c.Post(&AdsController::RequestAndLoadInterstitialAd);
  });
  Attach(interstitialAd->OnImpression,
         [](AdsController&) { Debug::Log("Interstitial ad recorded an impression."); });
  Attach(interstitialAd->OnFailedToShow,
         [](AdsController&, sdk::AdError) { Debug::Log("Interstitial ad failed to show."); });
  Attach(interstitialAd->OnPaid, [](AdsController&, sdk::AdValue v) {
    Debug::Log(AdPaidLine("Interstitial ad received a paid event.", v));
  });
  interstitialAd->Load(CreateAdRequest());
}

void AdsController::RequestAndLoadRewardedAd() {
  if (!NetworkReachable() || !ads_) return;
  Debug::Log("Requesting Rewarded ad.");
  // The previous ad is dropped, not destroyed.
  rewardedAd = ads_->CreateRewardedAd(rewardedAdID);
  Attach(rewardedAd->OnLoaded, [](AdsController& c) {
    Debug::Log("Reward ad loaded.");
    c.OnAdLoadedEvent.Invoke();
  });
  Attach(rewardedAd->OnFailedToLoad, [](AdsController& c, sdk::AdError) {
    Debug::Log("Reward ad failed to load.");
    c.OnAdFailedToLoadEvent.Invoke();
  });
  Attach(rewardedAd->OnOpening, [](AdsController& c) {
    Debug::Log("Reward ad opening.");
    c.OnAdOpeningEvent.Invoke();
  });
  Attach(rewardedAd->OnFailedToShow, [](AdsController& c, sdk::AdError e) {
    Debug::Log("Reward ad failed to show with error: " + e.message);
    c.OnAdFailedToShowEvent.Invoke();
  });
  Attach(rewardedAd->OnClosed, [](AdsController& c) {
    Debug::Log("Reward ad closed.");
    c.OnAdClosedEvent.Invoke();
    // As with the interstitial, the replacement is requested on close, whether or not a reward was
    // earned.
    c.Post(&AdsController::RequestAndLoadRewardedAd);
  });
  Attach(rewardedAd->OnUserEarnedReward, [](AdsController& c, sdk::Reward r) {
    char amount[32];
    // %g drops trailing zeros: 10.0 is logged as 10 and 2.5 as 2.5.
    std::snprintf(amount, sizeof amount, "%g", r.amount);
    Debug::Log(std::string("User earned Reward ad reward: ") + amount);
    c.OnUserEarnedRewardEvent.Invoke();
    c.Post(&AdsController::OnRewardedVideoComplete);
  });
  Attach(rewardedAd->OnImpression, [](AdsController&) { Debug::Log("Reward ad recorded an impression."); });
  Attach(rewardedAd->OnPaid, [](AdsController&, sdk::AdValue v) {
    Debug::Log(AdPaidLine("Rewarded ad received a paid event.", v));
  });
  rewardedAd->Load(CreateAdRequest());
}

void AdsController::ShowBanner() {
  if (bannerView && NetworkReachable()) bannerView->Show();
}

void AdsController::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void AdsController::ShowBannerTopRight() {
  if (!bannerView || isbannervisible) return;
  // Set before Show, so that a load finishing in between finds the banner wanted and does not hide
  // it.
  isbannervisible = true;
  bannerView->SetPosition(sdk::AdPosition::TopLeft);
  bannerView->Show();
}

// The pointer stays set after Destroy; RequestBannerAd is what replaces it.
void AdsController::DestroyBannerAd() {
  if (bannerView) bannerView->Destroy();
}

void AdsController::DestroyRectBannerAd() {
  if (rectBannerView) rectBannerView->Destroy();
}

void AdsController::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->Destroy();
}

void AdsController::ShowRect() {
  if (!NetworkReachable()) return;
  // A repeated call does nothing while the flag is set. The flag is set even if the rectangle is
  // still loading, so its load handler then leaves it on screen.
  if (rectBannerView && !isRectBannervisible) {
    isRectBannervisible = true;
    rectBannerView->Show();
  }
}

// Hiding needs no network: a rectangle must be able to leave the screen while offline.
void AdsController::HideRect() {
  if (rectBannerView) {
    // Cleared before Hide, so a load that finishes later hides the rectangle as well.
    isRectBannervisible = false;
    rectBannerView->Hide();
  }
}

void AdsController::ShowInterstitial(bool /*_unitmediation*/) {
  if (!NetworkReachable()) return;
  // Shows only an ad that has finished loading. Otherwise this call shows nothing and posts a
  // request for a later one, which is also how a failed load gets retried. Offline, neither
  // happens.
  if (interstitialAd && interstitialAd->IsLoaded()) {
    interstitialAd->Show();
    return;
  }
  Debug::Log("Interstitial ad is not ready yet.");
  Post(&AdsController::RequestAndLoadInterstitialAd);
}

void AdsController::ShowRewardedAd(bool /*unused*/) {
  if (!NetworkReachable()) return;
  Debug::Log("RewaredClick");
  // The pointer is null until a first request gets past the network test, so the request below
  // covers a start-up made offline.
  if (rewardedAd) {
    rewardedAd->Show();
    return;
  }
  Debug::Log("Rewarded ad is not ready yet.");
  Post(&AdsController::RequestAndLoadRewardedAd);
}

void AdsController::ShowOpenAd() {
  if (openAdReference) openAdReference->ShowAdIfAvailable();
}

void AdsController::OnAppStateChanged(sdk::AppState state) {
  Debug::Log(std::string("App State is ") + sdk::AppStateName(state));
  // Only a return to the foreground offers the app-open ad; other changes are just logged.
  if (state == sdk::AppState::Foreground && openAdReference) openAdReference->ShowAdIfAvailable();
}

void AdsController::LogEvent(const std::string& _event) {
  // With the setting off, neither the analytics event nor its log line is written.
  if (!servicesReady) return;
  sdk::Analytics::Default()->LogEvent(_event);
  Debug::Log("FireBaseEventtttttttttt :" + _event);
}

void AdsController::PrintStatus(const std::string& message) { Debug::Log(message); }
