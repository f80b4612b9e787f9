#pragma once
// The house ads over the game: the banner, the rectangle and the three full-screen kinds.
namespace gallery {

class Stage;

void AdBanner(Stage& stage);
void AdRectangle(Stage& stage);
void AdInterstitial(Stage& stage);
void AdRewarded(Stage& stage);
void AdAppOpen(Stage& stage);

}  // namespace gallery
