#pragma once
// The session's show points of the ads controller its builder handed it; each does nothing without
// a controller.
class AdObjects;

namespace ad_placement {
// Entering Pause or PreFailed.
void Interstitial(const AdObjects* ads);
// The win bookkeeping (not in test mode): the interstitial, then the rectangle instead of the banner.
void AfterWin(const AdObjects* ads);
}  // namespace ad_placement
