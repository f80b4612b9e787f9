#pragma once
// Where the popups ask the ads controller for something: the banner, the rectangle, the
// interstitial and whether a rewarded video is ready. Until the controller is wired in, each call
// is counted and logged and nothing is shown, and no rewarded video is ever ready.
namespace ad_calls {

void ShowAdmobBanner();
void HideAdmobBanner();
void ShowAdmobRect();
void HideAdmobRect();
void ShowAdmobInterstitial();
// The rewarded holder has a video loaded and the ads are on.
bool RewardedAdLoaded();

// Requests so far (tests).
int interstitialRequests();
void ResetCounts();

}  // namespace ad_calls
