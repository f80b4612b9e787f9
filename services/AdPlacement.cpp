#include "services/AdPlacement.h"

#include "services/AdsController.h"

namespace ad_placement {

void Interstitial() {
  if (auto* ads = AdsController::Instance.get()) ads->ShowInterstitial();
}

void AfterWin() {
  AdsController* ads = AdsController::Instance.get();
  if (!ads) return;
  ads->ShowInterstitial();
  ads->ShowRect();
  ads->HideBanner();
}

}  // namespace ad_placement
