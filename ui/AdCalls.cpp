/*
 * Passes ad requests on to the controller of the ad objects last given to Use. The controller is
 * looked up anew on each call, so one that appears later is picked up without another Use.
 */
#include "ui/AdCalls.h"

#include "platform/engine/Log.h"
#include "services/AdObjects.h"
#include "services/AdsController.h"
#include "services/RewardedAds.h"

namespace ad_calls {
namespace {
const AdObjects* g_ads = nullptr;
AdsController* Ads() { return g_ads ? g_ads->controller() : nullptr; }
int g_interstitials = 0;
}  // namespace

void Use(const AdObjects* ads) { g_ads = ads; }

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

// Counted before the controller is looked up, so a request made without one still adds to the
// total.
void ShowInterstitial() {
  ++g_interstitials;
  if (auto* ads = Ads()) ads->ShowInterstitial();
}

bool RewardedAdLoaded() {
  // The rewarded holder is asked directly; this answer does not depend on a controller.
  const RewardedAds* holder = g_ads ? g_ads->rewarded() : nullptr;
  return holder && holder->IsRewardedAdIsLoaded();
}

int interstitialRequests() { return g_interstitials; }
void ResetCounts() { g_interstitials = 0; }

}  // namespace ad_calls
