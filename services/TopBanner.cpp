/*
 * Shows one banner at the top of the screen and asks again when a load fails. The failure handler
 * queues RequestBanner on the main thread, where it destroys the failed view and builds a new one.
 */
#include "services/TopBanner.h"

#include "platform/engine/Log.h"

void TopBanner::Awake() {
  guard_ = AdHandlerGuard<TopBanner>::Make(this);
  self_ = this;
  engine::DontDestroyOnLoad(gameObject());
  ads_ = sdk::AdService::Default();
  ads_->Initialize(nullptr);
}

void TopBanner::OnDestroy() {
  guard_->Release();
  HideBanner();
}

void TopBanner::RequestBanner() {
  if (!ads_) return;
  if (bannerView) bannerView->Destroy();
  bannerView = ads_->CreateBannerView(bannerID, sdk::AdSize::Banner, sdk::AdPosition::Top);
  // The handler keeps its own shares of the guard and the service, so both outlive this component
  // if an event comes late.
  auto guard = guard_;
  auto ads = ads_;
  engine::Ref<TopBanner> self = self_;
  bannerView->OnFailedToLoad.Add([guard, ads, self](sdk::AdError e) {
    guard->Run([&](TopBanner&) {
      engine::Debug::Log("HandleFailedToReceiveAd event received with message: " + e.message);
      ads->ExecuteOnMainThread([self] {
        if (self) self->RequestBanner();
      });
    });
  });
  bannerView->LoadAd(sdk::AdRequest{});
}

void TopBanner::HideBanner() {
  if (bannerView) bannerView->Destroy();
}
