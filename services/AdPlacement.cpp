/*
 * Fetches the controller from the holder at each call and keeps no pointer, so a controller made
 * anew is picked up.
 */
#include "services/AdPlacement.h"

#include "services/AdObjects.h"
#include "services/AdsController.h"

namespace ad_placement {

void Interstitial(const AdObjects* ads) {
  if (AdsController* c = ads ? ads->controller() : nullptr) c->ShowInterstitial();
}

void AfterWin(const AdObjects* ads) {
  AdsController* c = ads ? ads->controller() : nullptr;
  if (!c) return;
  c->ShowInterstitial();
  c->ShowRect();
  c->HideBanner();
}

}  // namespace ad_placement
