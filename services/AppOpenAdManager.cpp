#include "services/AppOpenAdManager.h"

#include "platform/engine/Log.h"

using engine::Debug;

void AppOpenAdManager::Awake() {
  guard_ = AdHandlerGuard<AppOpenAdManager>::Make(this);
  self_ = this;
}

void AppOpenAdManager::OnDestroy() { guard_->Release(); }

bool AppOpenAdManager::IsAdAvailable() const {
  if (!ad) return false;
  // An ad loaded 3.5 hours ago is available, one loaded exactly 4 hours ago is not; LoadAd then
  // treats it as absent and fetches another.
  const double hours = std::chrono::duration<double, std::ratio<3600>>(engine::WallClock::Now() - loadTime).count();
  return hours < kMaxAgeHours;
}

void AppOpenAdManager::LoadAd() {
  if (IsAdAvailable()) return;
  if (!ads_) ads_ = sdk::AdService::Default();
  engine::Ref<AppOpenAdManager> self = self_;
  auto ads = ads_;
  ads_->LoadAppOpenAd(AD_UNIT_ID, sdk::ScreenOrientation::Portrait, sdk::AdRequest{},
                      [self, ads](std::shared_ptr<sdk::AppOpenAd> loaded, std::optional<sdk::AdError> error) {
                        if (error) {
                          Debug::Log("Failed to load the ad. (reason: " + error->message + ")");
                          return;
                        }
                        // Kept on the main thread, where it is read.
                        ads->ExecuteOnMainThread([self, loaded] {
                          if (!self) return;
                          self->ad = loaded;
                          self->loadTime = engine::WallClock::Now();
                        });
                      });
}

void AppOpenAdManager::Replace(const std::shared_ptr<sdk::AppOpenAd>& shown) {
  // Without this reset LoadAd would still find the dismissed ad young enough and return early. If
  // ad already holds a newer one, it stays, and LoadAd decides by its age.
  if (ad == shown) ad.reset();
  LoadAd();
}

void AppOpenAdManager::ShowAdIfAvailable() {
  if (isShowingAd) return;
  if (ad && !IsAdAvailable()) {
    // Kept too long to be shown: dropped, and a fresh one asked for in its place.
    Debug::Log("The app open ad is older than four hours; loading a new one.");
    ad.reset();
    LoadAd();
    return;
  }
  if (!IsAdAvailable()) return;
  std::shared_ptr<sdk::AppOpenAd> shown = ad;
  auto guard = guard_;
  auto ads = ads_;
  engine::Ref<AppOpenAdManager> self = self_;
  // Main-thread follow-up of a dismissal or a failure.
  auto replaceLater = [ads, self, weak = std::weak_ptr<sdk::AppOpenAd>(shown)] {
    ads->ExecuteOnMainThread([self, weak] {
      if (self) self->Replace(weak.lock());
    });
  };
  shown->OnPresented.Add([guard] {
    guard->Run([](AppOpenAdManager& m) {
      Debug::Log("Displayed app open ad");
      m.isShowingAd = true;
    });
  });
  shown->OnDismissed.Add([guard, replaceLater] {
    guard->Run([&](AppOpenAdManager& m) {
      Debug::Log("Closed app open ad");
      m.isShowingAd = false;
      replaceLater();
    });
  });
  shown->OnFailedToPresent.Add([guard, replaceLater](sdk::AdError e) {
    guard->Run([&](AppOpenAdManager& m) {
      Debug::Log("Failed to present the ad (reason: " + e.message + ")");
      m.isShowingAd = false;  // set when the show was asked for; it never began
      replaceLater();
    });
  });
  shown->OnImpression.Add([guard] { guard->Run([](AppOpenAdManager&) { Debug::Log("Recorded ad impression"); }); });
  shown->OnPaid.Add([guard](sdk::AdValue v) {
    guard->Run([&](AppOpenAdManager&) {
      Debug::Log("Received paid event. (currency: " + v.currencyCode + ", value: " + std::to_string(v.value));
    });
  });
  // Counted as showing from the request on, so a second request before it presents shows nothing.
  isShowingAd = true;
  shown->Show();
}
