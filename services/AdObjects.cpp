#include "services/AdObjects.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "services/AdSettings.h"
#include "services/AppOpenAdManager.h"
#include "services/AdsController.h"
#include "services/RewardedAds.h"

void EnsureAdObjects() {
  using engine::GameObject;
  if (!AdsController::Instance) {
    engine::Engine::ConstructionScope settingsFirst;
    GameObject* go = GameObject::Create("GoogleAdMobController");
    auto* openAd = go->AddComponent<AppOpenAdManager>();
    openAd->AD_UNIT_ID = ad_settings::appOpenAdID;
    auto* c = go->AddComponent<AdsController>();
    c->AppID = ad_settings::AppID;
    c->servicesReady = ad_settings::servicesReady;
    c->BannerAdID = ad_settings::BannerAdID;
    c->RectBannerAdID = ad_settings::RectBannerAdID;
    c->interstitialAdID = ad_settings::interstitialAdID;
    c->rewardedAdID = ad_settings::rewardedAdID;
    c->testAds = ad_settings::testAds;
    c->requestKeyword = ad_settings::requestKeyword;
    c->openAdReference = openAd;
  }
  if (!RewardedAds::THIS) {
    engine::Engine::ConstructionScope settingsFirst;
    auto* r = GameObject::Create("RewAdmobManager")->AddComponent<RewardedAds>();
    r->rewardID = ad_settings::rewardID;
  }
}
