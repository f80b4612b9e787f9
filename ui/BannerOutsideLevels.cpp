/*
 * Switches the banner ad on the session's enter-game and map events; OnDisable must remove both
 * handlers by the tokens OnEnable stored.
 */
#include "ui/BannerOutsideLevels.h"

#include "session/LevelManager.h"
#include "ui/AdCalls.h"

void BannerOutsideLevels::OnEnable() {
  enterToken_ = LevelManager::OnEnterGame.Add([] { ad_calls::HideAdmobBanner(); });
  mapToken_ = LevelManager::OnMapState.Add([] { ad_calls::ShowAdmobBanner(); });
}

void BannerOutsideLevels::OnDisable() {
  LevelManager::OnEnterGame.Remove(enterToken_);
  LevelManager::OnMapState.Remove(mapToken_);
}
