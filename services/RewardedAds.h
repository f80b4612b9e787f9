#pragma once
// The rewarded-ad holder that pays: one for the whole run (made by services/AdObjects.h, kept across
// scene loads).
// ShowRewardedAd stores the paying callback and shows the loaded video; the callback runs, on the
// main thread and at most once per show, when the viewer has earned the reward. The holder loads
// again after every close, failed show and failed load.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/Ads.h"
#include "services/AdHandlerGuard.h"

class RewardedAds : public engine::Behaviour {
 public:
  std::shared_ptr<sdk::RewardedAd> rewardBasedVideo;
  std::function<void()> resultCallback;
  std::string rewardID;

  void RequestRewardBasedVideo();
  // After a failed load the next request waits this long (real seconds), doubling up to the last:
  // asking again at once loops hundreds of times where nothing fills, which ad networks penalise.
  static constexpr float kFirstRetrySeconds = 1.0f, kLongestRetrySeconds = 120.0f;
  float retryDelay() const { return retryDelay_; }
  bool IsRewardedAdIsLoaded() const;
  // Shows the loaded video; without one it shows nothing and calls nothing. `unpaid` (optional)
  // runs on the main thread when this request ends without the reward: nothing was loaded, the
  // video failed to show, or it was closed before its end.
  void ShowRewardedAd(std::function<void()> callback, std::function<void()> unpaid = {});

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // On the main thread, after the SDK's thread said how the show ended.
  void Paid();
  void EndedUnpaid();
  void Loaded();
  void RetryLater();

  std::shared_ptr<sdk::AdService> ads_;
  std::shared_ptr<AdHandlerGuard<RewardedAds>> guard_;
  engine::Ref<RewardedAds> self_;
  std::function<void()> unpaid_;
  bool showing_ = false;  // a show is under way and has not paid yet
  float retryDelay_ = kFirstRetrySeconds;
  bool retryWaiting_ = false;
};
