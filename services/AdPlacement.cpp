/*
 * Forwards two moments of a play session to the ads controller, looking up its static instance
 * afresh on each call.
 */
#include "services/AdPlacement.h"

#include "services/GoogleAdMobController.h"

namespace ad_placement {

void Interstitial() {
  if (auto* ads = GoogleAdMobController::Instance.get()) ads->ShowAdmobInterstitial();
}

void AfterWin() {
  GoogleAdMobController* ads = GoogleAdMobController::Instance.get();
  if (!ads) return;
  ads->ShowAdmobInterstitial();
  ads->ShowAdmobRect();
  ads->HideAdmobBanner();
}

}  // namespace ad_placement
