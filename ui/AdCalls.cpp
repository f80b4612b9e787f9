#include "ui/AdCalls.h"

#include "platform/engine/Log.h"

// Wired to the ads controller once it is part of the game.
namespace ad_calls {
namespace {
int g_interstitials = 0;
}

void ShowAdmobBanner() {}
void HideAdmobBanner() {}
void ShowAdmobRect() {}
void HideAdmobRect() {}
void ShowOpenAd() {}

void ShowAdmobInterstitial() {
  ++g_interstitials;
  engine::Debug::Log("Interstitial asked for.");
}

void ShowRewardedAds() { engine::Debug::Log("Rewarded video asked for; no ads in this build."); }

bool RewardedAdLoaded() { return false; }

int interstitialRequests() { return g_interstitials; }
void ResetCounts() { g_interstitials = 0; }

}  // namespace ad_calls
