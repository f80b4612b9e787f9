#pragma once
// The ads controller's show and hide calls that the menus and loading screens make. They reach
// the controller when one exists and do nothing otherwise (tests, tools).
namespace ad_calls {
void ShowAdmobBanner();
void HideAdmobBanner();
void ShowAdmobRect();
void ShowOpenAd();
}  // namespace ad_calls
