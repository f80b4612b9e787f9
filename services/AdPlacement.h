#pragma once
// The session's show points of the ads controller; each does nothing without a controller.
namespace ad_placement {
// Entering Pause or PreFailed.
void Interstitial();
// The win bookkeeping (not in test mode): the interstitial, then the rectangle instead of the banner.
void AfterWin();
}  // namespace ad_placement
