/*
 * Loads a rewarded video ahead of time and settles a show as paid or unpaid. Start makes the first
 * request, and the SDK's events lead to the later ones. The handlers only log and queue a member
 * function, which then runs on the main thread. ShowRewardedAd sets showing_, and whichever of
 * Paid and EndedUnpaid runs first clears it, so the other does nothing.
 */
#include "services/RewardedAds.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"

using engine::Debug;

namespace {
engine::Routine AfterRealSeconds(float seconds, std::function<void()> then) {
  co_await engine::WaitForSecondsRealtime(seconds);
  then();
}
}  // namespace

void RewardedAds::Awake() {
  guard_ = AdHandlerGuard<RewardedAds>::Make(this);
  self_ = this;
  engine::DontDestroyOnLoad(gameObject());
}

void RewardedAds::Start() {
  ads_ = sdk::AdService::Default();
  ads_->Initialize(nullptr);
  RequestRewardBasedVideo();
}

void RewardedAds::OnDestroy() {
  guard_->Release();
}

void RewardedAds::RequestRewardBasedVideo() {
  if (!ads_) return;
  rewardBasedVideo = ads_->CreateRewardedAd(rewardID);
  auto guard = guard_;
  engine::Ref<RewardedAds> self = self_;
  auto ads = ads_;
  // Every step a handler leads to runs on the main thread, the next frame.
  auto later = [ads, self](void (RewardedAds::*fn)()) {
    ads->ExecuteOnMainThread([self, fn] {
      // The component may be destroyed between queuing and running, so the reference is tested
      // here, not when the step is queued.
      if (self) (self.get()->*fn)();
    });
  };
  rewardBasedVideo->OnLoaded.Add([guard, later] {
    guard->Run([&](RewardedAds&) {
      Debug::Log("HandleRewardBasedVideoLoaded event received");
      later(&RewardedAds::Loaded);
    });
  });
  rewardBasedVideo->OnFailedToLoad.Add([guard, later](sdk::AdError) {
    guard->Run([&](RewardedAds&) { later(&RewardedAds::RetryLater); });
  });
  rewardBasedVideo->OnOpening.Add([guard] {
    guard->Run([](RewardedAds&) { Debug::Log("HandleRewardBasedVideoOpened event received"); });
  });
  rewardBasedVideo->OnFailedToShow.Add([guard, later](sdk::AdError e) {
    guard->Run([&](RewardedAds&) {
      Debug::Log("HandleRewardedAdFailedToShow event received with message: " + e.message);
      later(&RewardedAds::EndedUnpaid);
      later(&RewardedAds::RequestRewardBasedVideo);
    });
  });
  rewardBasedVideo->OnClosed.Add([guard, later] {
    guard->Run([&](RewardedAds&) {
      Debug::Log("HandleRewardBasedVideoClosed event received");
      later(&RewardedAds::EndedUnpaid);  // does nothing when the reward came first
      later(&RewardedAds::RequestRewardBasedVideo);
    });
  });
  rewardBasedVideo->OnUserEarnedReward.Add([guard, later](sdk::Reward r) {
    guard->Run([&](RewardedAds&) {
      char amount[32];
      std::snprintf(amount, sizeof amount, "%g", r.amount);
      Debug::Log(std::string("HandleRewardBasedVideoRewarded event received for ") + amount + " " + r.type);
      later(&RewardedAds::Paid);
    });
  });
  // Loading starts only after the handlers above are added, so no event of this load is missed.
  rewardBasedVideo->Load(sdk::AdRequest{});
}

bool RewardedAds::IsRewardedAdIsLoaded() const { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void RewardedAds::ShowRewardedAd(std::function<void()> callback, std::function<void()> unpaid) {
  if (showing_) {
    // The video under way keeps its payout; a second request must not take it over.
    engine::Debug::Log("A rewarded video is already under way.");
    // Neither callback of the refused request is stored or run.
    return;
  }
  resultCallback = std::move(callback);
  unpaid_ = std::move(unpaid);
  if (IsRewardedAdIsLoaded()) {
    showing_ = true;
    rewardBasedVideo->Show();
    return;
  }
  // EndedUnpaid returns early unless showing_ is set, so a request with nothing loaded counts as a
  // show until its notice has run. Before Start there is no service to queue on, and the notice
  // runs inside this call.
  showing_ = true;
  if (ads_)
    ads_->ExecuteOnMainThread([self = self_] {
      if (self) self->EndedUnpaid();
    });
  else
    EndedUnpaid();
}

void RewardedAds::Loaded() { retryDelay_ = kFirstRetrySeconds; }

void RewardedAds::RetryLater() {
  // Further failures during a wait start no second timer and do not lengthen the delay.
  if (retryWaiting_) return;
  retryWaiting_ = true;
  // Read before the doubling: failures in a row wait 1, 2, 4, 8, 16, 32 and 64 seconds, then 120,
  // as 128 is cut to the limit.
  const float wait = retryDelay_;
  retryDelay_ = std::min(retryDelay_ * 2, kLongestRetrySeconds);
  StartCoroutine(AfterRealSeconds(wait, [self = self_] {
    if (!self) return;
    self->retryWaiting_ = false;
    self->RequestRewardBasedVideo();
  }));
}

void RewardedAds::Paid() {
  if (!showing_) return;  // one payment per show
  showing_ = false;
  unpaid_ = nullptr;
  // Called through a copy, so a callback that starts another show can replace resultCallback while
  // it is still running.
  auto pay = resultCallback;
  if (pay) pay();
}

void RewardedAds::EndedUnpaid() {
  if (!showing_) return;
  showing_ = false;
  // Moved out before the call, so a notice that asks for another show can store a new unpaid_
  // without losing it.
  auto notice = std::move(unpaid_);
  unpaid_ = nullptr;
  if (notice) notice();
}
