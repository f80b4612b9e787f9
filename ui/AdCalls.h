#pragma once
// The ads controller's calls that the menus, the popups and the loading screens make. They reach
// the controller once it is part of the game; until then each does nothing (the interstitial is
// counted and logged) and no rewarded video is ever ready.
namespace ad_calls {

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
