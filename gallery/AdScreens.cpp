/*
 * Drives the house ads into view by causing the events that show them: a call for the banner, a
 * win, a reward request, or a pause and return. Online must run before the game scene is opened,
 * and AdsLoaded after it, since an ad can be shown only once loaded. The screens then watch the
 * service's Screen() state until the expected ad is up.
 */
#include "gallery/AdScreens.h"

#include "gallery/Gallery.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/HouseAds.h"
#include "platform/sdk/Network.h"
#include "progress/InitScript.h"
#include "services/AdObjects.h"
#include "services/AdsController.h"
#include "services/RewardedAds.h"
#include "session/LevelManager.h"

namespace gallery {
namespace {

// The other screens are pictured without ads; these turn the network on before the game starts.
sdk::HouseAdService& Online() {
  sdk::Network::SetReachable(true);
  auto service = sdk::HouseAdService::Active();
  if (!service) throw NotReached("no house-ad service");
  return *service;
}

AdsController& AdsLoaded(Stage& stage) {
  const AdObjects* ads = stage.adObjects;
  // The loaded rewarded ad serves as the signal; the half second after it leaves the other kinds
  // time to follow.
  stage.Until([ads] { return ads && ads->rewarded() && ads->rewarded()->IsRewardedAdIsLoaded(); }, "the ads loaded");
  stage.Seconds(0.5);
  if (!ads->controller()) throw NotReached("no ads controller");
  return *ads->controller();
}

void FullScreen(Stage& stage, sdk::HouseAdService& ads, sdk::FullScreenKind kind, const char* what) {
  stage.Until([&] { return ads.Screen().fullScreen == kind; }, what);
}

// Won with two stars: a score between the second and the third star's.
void WonLevel(Stage& stage) {
  LevelManager& lm = stage.PlayLevel(1);
  // With thresholds of 500 and 800 this gives 650, enough for the second star and short of the
  // third. Score and stars are set before the Win state, which acts on them.
  LevelManager::Score = (lm.star2 + lm.star3) / 2;
  lm.stars = 2;
  lm.gameStatus(GameState::Win);
}

}  // namespace

void AdBanner(Stage& stage) {
  sdk::HouseAdService& ads = Online();
  stage.Game();
  AdsLoaded(stage).ShowBanner();
  stage.Until([&] { return ads.Screen().banner; }, "the banner");
  stage.Frames(2);
}

void AdInterstitial(Stage& stage) {
  sdk::HouseAdService& ads = Online();
  stage.Game();
  AdsLoaded(stage);
  WonLevel(stage);
  FullScreen(stage, ads, sdk::FullScreenKind::Interstitial, "the interstitial after the win");
  stage.Until([&] { return ads.Screen().closeShown; }, "its close button");
  stage.Frames(2);
}

// The rectangle follows a closed interstitial, so this builds on that screen and closes its ad.
// Testing that no full-screen ad remains keeps the picture clear of it.
void AdRectangle(Stage& stage) {
  AdInterstitial(stage);
  sdk::HouseAdService& ads = *sdk::HouseAdService::Active();
  ads.CloseFullScreen();
  stage.Until([&] { return ads.Screen().rectangle && !ads.Screen().fullScreen; }, "the rectangle after the interstitial");
  stage.Seconds(2);
}

void AdRewarded(Stage& stage) {
  sdk::HouseAdService& ads = Online();
  stage.Game();
  AdsLoaded(stage);
  stage.Open("LiveShop", 0.5);
  // The reward is chosen before the ad is requested, as the shop's own offer of lives would need.
  InitScript::Instance->currentReward = RewardedAdsType::GetLives;
  InitScript::Instance->ShowRewardedAds();
  FullScreen(stage, ads, sdk::FullScreenKind::Rewarded, "the rewarded video");
  stage.Seconds(2);  // "Reward in 3 s"
}

void AdAppOpen(Stage& stage) {
  sdk::HouseAdService& ads = Online();
  stage.Game();
  AdsLoaded(stage);
  // The app-open ad belongs to a return to the game, so a pause is sent first, with a frame
  // between for it to be processed.
  engine::Engine::Get().SendApplicationPause(true);
  stage.Frames(1);
  engine::Engine::Get().SendApplicationPause(false);
  FullScreen(stage, ads, sdk::FullScreenKind::AppOpen, "the app-open ad on return to the game");
  stage.Frames(2);
}

}  // namespace gallery
