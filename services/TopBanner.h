#pragma once
// A stand-alone top banner with its own unit id, for a scene that carries one: kept across scene
// loads, one per owner (whoever makes it holds it). RequestBanner loads it; a failed load is asked
// for again.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/Ads.h"
#include "services/AdHandlerGuard.h"

class TopBanner : public engine::Behaviour {
 public:
  std::shared_ptr<sdk::BannerView> bannerView;
  std::string bannerID;

  void RequestBanner();
  // Destroys the banner.
  void HideBanner();

  void Awake() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<sdk::AdService> ads_;
  std::shared_ptr<AdHandlerGuard<TopBanner>> guard_;
  engine::Ref<TopBanner> self_;
};
