#include "ui/AdCalls.h"

// Wired to the ads controller once it is part of the game.
namespace ad_calls {
void ShowAdmobBanner() {}
void HideAdmobBanner() {}
void ShowAdmobRect() {}
void ShowOpenAd() {}
}  // namespace ad_calls
