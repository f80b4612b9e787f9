#include "ui/AdCalls.h"

#include "services/GoogleAdMobController.h"

namespace ad_calls {
namespace {
GoogleAdMobController* Ads() { return GoogleAdMobController::Instance.get(); }
}  // namespace

void ShowAdmobBanner() {
  if (auto* a = Ads()) a->ShowAdmobBanner();
}
void HideAdmobBanner() {
  if (auto* a = Ads()) a->HideAdmobBanner();
}
void ShowAdmobRect() {
  if (auto* a = Ads()) a->ShowAdmobRect();
}
void ShowOpenAd() {
  if (auto* a = Ads()) a->ShowOpenAd();
}
}  // namespace ad_calls
