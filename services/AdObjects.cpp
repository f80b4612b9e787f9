/*
 * Builds the two ad objects on demand, copies the ad settings into their components and tests each
 * reference separately, so that losing one object rebuilds that one alone.
 */
#include "services/AdObjects.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "services/AdSettings.h"
#include "services/AppOpenAdManager.h"
#include "services/AdsController.h"
#include "services/RewardedAds.h"

void AdObjects::Ensure() {
  using engine::GameObject;
  if (!controller_) {
    // The scope lasts to the end of the block, so it is still open when the last setting is
    // written; the controller's Start already reads testAds and openAdReference.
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
    // Both components sit on the same game object, so the manager this refers to lives and goes
    // with the controller's object.
    c->openAdReference = openAd;
    controller_ = c;
  }
  if (!rewarded_) {
    engine::Engine::ConstructionScope settingsFirst;
    auto* r = GameObject::Create("RewAdmobManager")->AddComponent<RewardedAds>();
    r->rewardID = ad_settings::rewardID;
    rewarded_ = r;
  }
}

AdsController* AdObjects::controller() const { return controller_.get(); }
RewardedAds* AdObjects::rewarded() const { return rewarded_.get(); }
