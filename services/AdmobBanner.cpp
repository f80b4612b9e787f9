/*
 * Runs one banner that outlives scene loads. Awake settles which object is the instance and
 * obtains the ad service, RequestBanner replaces the view, and a failed load leads back to
 * RequestBanner through the service's main-thread queue.
 */
#include "services/AdmobBanner.h"

#include "platform/engine/Log.h"

void AdmobBanner::Awake() {
  guard_ = AdHandlerGuard<AdmobBanner>::Make(this);
  self_ = this;
  if (!instance) {
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
  } else if (instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  ads_ = sdk::AdService::Default();
  ads_->Initialize(nullptr);
}

void AdmobBanner::OnDestroy() {
  guard_->Release();
  // A duplicate that Awake destroyed stops here, so it neither clears the instance nor takes down
  // the live banner.
  if (instance.get() != this) return;
  instance.Reset();
  HideBanner();
}

void AdmobBanner::RequestBanner() {
  if (!ads_) return;
  if (bannerView) bannerView->Destroy();
  bannerView = ads_->CreateBannerView(bannerID, sdk::AdSize::Banner, sdk::AdPosition::Top);
  auto guard = guard_;
  auto ads = ads_;
  engine::Ref<AdmobBanner> self = self_;
  bannerView->OnFailedToLoad.Add([guard, ads, self](sdk::AdError e) {
    guard->Run([&](AdmobBanner&) {
      engine::Debug::Log("HandleFailedToReceiveAd event received with message: " + e.message);
      ads->ExecuteOnMainThread([self] {
        if (self) self->RequestBanner();
      });
    });
  });
  bannerView->LoadAd(sdk::AdRequest{});
}

void AdmobBanner::HideBanner() {
  if (bannerView) bannerView->Destroy();
}
