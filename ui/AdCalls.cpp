#include "ui/AdCalls.h"

#include "platform/engine/Log.h"
#include "services/AdsController.h"
#include "services/RewardedAds.h"

namespace ad_calls {
namespace {
AdsController* Ads() { return AdsController::Instance.get(); }
int g_interstitials = 0;
}  // namespace

void ShowBanner() {
  if (auto* ads = Ads()) ads->ShowBanner();
}
void HideBanner() {
  if (auto* ads = Ads()) ads->HideBanner();
}
void ShowRect() {
  if (auto* ads = Ads()) ads->ShowRect();
}
void HideRect() {
  if (auto* ads = Ads()) ads->HideRect();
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

void ShowInterstitial() {
  ++g_interstitials;
  if (auto* ads = Ads()) ads->ShowInterstitial();
}

bool RewardedAdLoaded() { return RewardedAds::THIS && RewardedAds::THIS->IsRewardedAdIsLoaded(); }

int interstitialRequests() { return g_interstitials; }
void ResetCounts() { g_interstitials = 0; }

}  // namespace ad_calls
