#pragma once
// The long-lived ad objects as a scene carries them: "GoogleAdMobController" (the controller with
// its app-open manager) and "RewAdmobManager", with the settings of services/AdSettings.h. Their
// owner (the game's root, or a test) holds them for the whole run and hands them down; Ensure makes
// only what does not exist yet (or has gone), so every scene may ask for them.
#include "platform/engine/Object.h"

class AdsController;
class RewardedAds;

class AdObjects {
 public:
  void Ensure();

  // The live objects, or null where none has been made.
  AdsController* controller() const;
  RewardedAds* rewarded() const;

 private:
  engine::Ref<AdsController> controller_;
  engine::Ref<RewardedAds> rewarded_;
};
