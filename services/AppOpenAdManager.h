#pragma once
// Loads one app-open ad, keeps it for less than four hours (UTC clock) and shows it on request,
// never two at once. Sits beside the ads controller, which calls it on the app's return to the
// foreground.
#include <atomic>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/WallClock.h"
#include "platform/sdk/Ads.h"
#include "services/AdHandlerGuard.h"

class AppOpenAdManager : public engine::Behaviour {
 public:
  std::string AD_UNIT_ID;
  std::shared_ptr<sdk::AppOpenAd> ad;
  std::atomic<bool> isShowingAd{false};
  engine::WallClock::time_point loadTime{};
  // How long a loaded ad may wait to be shown.
  static constexpr double kMaxAgeHours = 4.0;

  bool IsAdAvailable() const;
  void LoadAd();
  void ShowAdIfAvailable();

  void Awake() override;
  void OnDestroy() override;

 private:
  // Drops `shown` (if it is still the kept ad) and loads the next one.
  void Replace(const std::shared_ptr<sdk::AppOpenAd>& shown);

  std::shared_ptr<sdk::AdService> ads_;
  std::shared_ptr<AdHandlerGuard<AppOpenAdManager>> guard_;
  engine::Ref<AppOpenAdManager> self_;
};
