/*
 * Shows and hides the banner on the session's map and level events. Update only serves a map
 * reached without a loaded banner, and entering a level cancels that wait.
 */
#include "ui/BannerOutsideLevels.h"

#include "session/LevelManager.h"
#include "ui/AdCalls.h"

void BannerOutsideLevels::OnEnable() {
  enterToken_ = LevelManager::OnEnterGame.Add([this] {
    waitingForTheBanner_ = false;
    ad_calls::HideBanner();
  });
  mapToken_ = LevelManager::OnMapState.Add([this] {
    waitingForTheBanner_ = !ad_calls::BannerLoaded();
    ad_calls::ShowBanner();
  });
}

void BannerOutsideLevels::Update() {
  if (!waitingForTheBanner_ || !ad_calls::BannerLoaded()) return;
  // Cleared even when the rectangle blocks the banner, so the late showing is tried once per map
  // visit.
  waitingForTheBanner_ = false;
  // Not over a popup that has the rectangle in its place.
  if (!ad_calls::RectangleShown()) ad_calls::ShowBanner();
}

void BannerOutsideLevels::OnDisable() {
  LevelManager::OnEnterGame.Remove(enterToken_);
  LevelManager::OnMapState.Remove(mapToken_);
}
