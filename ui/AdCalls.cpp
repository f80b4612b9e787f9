#include "ui/AdCalls.h"

#include "services/GoogleAdMobController.h"

namespace ad_calls {
namespace {
GoogleAdMobController* Ads() { return GoogleAdMobController::Instance.get(); }
}  // namespace

void ShowAdmobBanner() {
  if (auto* ads = Ads()) ads->ShowAdmobBanner();
}
void HideAdmobBanner() {
  if (auto* ads = Ads()) ads->HideAdmobBanner();
}
void ShowAdmobRect() {
  if (auto* ads = Ads()) ads->ShowAdmobRect();
}
void ShowOpenAd() {
  if (auto* ads = Ads()) ads->ShowOpenAd();
}
}  // namespace ad_calls
