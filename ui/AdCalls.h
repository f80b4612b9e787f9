#pragma once
// The ads controller's calls that the menus, the popups and the loading screens make. They reach
// the run's ad objects once the game's root has handed them here; until then, or while those have
// made no controller, each does nothing (the interstitial is counted and logged) and no rewarded
// video is ever ready.
class AdObjects;

namespace ad_calls {

// The run's ad objects (null: none), held by the caller for as long as the scenes run.
void Use(const AdObjects* ads);
// Hands them here for as long as it lives.
class UsedAds {
 public:
  explicit UsedAds(const AdObjects* ads) { Use(ads); }
  ~UsedAds() { Use(nullptr); }
  UsedAds(const UsedAds&) = delete;
  UsedAds& operator=(const UsedAds&) = delete;
};

void ShowBanner();
void HideBanner();
void ShowRect();
void HideRect();
void ShowOpenAd();
// The rectangle ad is meant to be on screen (popups keep out of its corner).
bool RectangleShown();
// The top banner has finished loading.
bool BannerLoaded();
void ShowInterstitial();
// The rewarded holder has a video loaded and the ads are on.
bool RewardedAdLoaded();

// Interstitials asked for so far (tests).
int interstitialRequests();
void ResetCounts();

}  // namespace ad_calls
