#include "ui/AdCalls.h"

#include "platform/engine/Log.h"
#include "services/GoogleAdMobController.h"
#include "services/RewAdmobManager.h"

namespace ad_calls {
namespace {
GoogleAdMobController* Ads() { return GoogleAdMobController::Instance.get(); }
int g_interstitials = 0;
}  // namespace

void ShowAdmobBanner() {
  if (auto* ads = Ads()) ads->ShowAdmobBanner();
}
void HideAdmobBanner() {
  if (auto* ads = Ads()) ads->HideAdmobBanner();
}
void ShowAdmobRect() {
  if (auto* ads = Ads()) ads->ShowAdmobRect();
}
void HideAdmobRect() {
  if (auto* ads = Ads()) ads->HideAdmobRect();
}
bool RectangleShown() {
  auto* ads = Ads();
  return ads && ads->isRectBannervisible;
}
bool BannerLoaded() {
  auto* ads = Ads();
  return ads && ads->bannerView && ads->bannerLoaded;
}
void ShowOpenAd() {
  if (auto* ads = Ads()) ads->ShowOpenAd();
}

void ShowAdmobInterstitial() {
  ++g_interstitials;
  if (auto* ads = Ads()) ads->ShowAdmobInterstitial();
}

bool RewardedAdLoaded() { return RewAdmobManager::THIS && RewAdmobManager::THIS->IsRewardedAdIsLoaded(); }

int interstitialRequests() { return g_interstitials; }
void ResetCounts() { g_interstitials = 0; }

}  // namespace ad_calls
