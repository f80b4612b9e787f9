// InitScript's part in the ads: the interstitial rules told of every session state, the banner and
// rectangle calls of the quit panel, and the rewarded-video policy (the limit per period, the
// request and the payout).
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "progress/DateTimeManager.h"
#include "progress/InitScript.h"
#include "progress/LevelSession.h"
#include "services/AdObjects.h"
#include "services/AdsController.h"
#include "services/RewardedAds.h"

using engine::Debug;
using engine::GameObject;

namespace {
AdsController* ControllerOf(const AdObjects* ads) { return ads ? ads->controller() : nullptr; }
}  // namespace

void InitScript::CheckAdsEvents(GameState state) {
  for (AdEvents& rule : adsEvents) {
    // The loop does not stop at a match, so several rules for one state each keep their own count.
    // With everyLevel 3 a rule fires on its calls 3, 6 and 9.
    if (rule.gameEvent != state) continue;
    ++rule.calls;
    // A rule of "every 0th time" would divide by zero: it never fires.
    if (rule.everyLevel > 0 && rule.calls % rule.everyLevel == 0) ShowAdByType(rule.adType);
  }
}

void InitScript::ShowAdByType(AdType adType) {
  if (adType == AdType::Interstitial && enableAds) ShowAds(false);
}

void InitScript::ShowAds(bool showAds) {
  // Only a false flag goes on to log and build the request; ShowAdByType passes false, and the
  // default true returns at once.
  if (showAds) return;
  const LevelSession* session = session_;
  Debug::Log(std::string("show Google mobile ads Interstitial in ") + (session ? session->StateName() : "?"));
  adRequest = sdk::AdRequest{};
}

void InitScript::HandleInterstitialLoaded() { Debug::Log("HandleInterstitialLoaded event received."); }

void InitScript::ShowBannerAd() {
  if (auto* a = ControllerOf(adObjects)) a->ShowBanner();
}
void InitScript::HideBannerAd() {
  if (auto* a = ControllerOf(adObjects)) a->HideBanner();
}
void InitScript::ShowRectAd() {
  if (auto* a = ControllerOf(adObjects)) a->ShowRect();
}
void InitScript::HideRectAd() {
  if (auto* a = ControllerOf(adObjects)) a->HideRect();
}

bool InitScript::RewardedReachedLimit(RewardedAdsType type) {
  // Without a limit nothing is counted or stored.
  if (dailyRewardedFrequency == 0) return false;
  const auto t = static_cast<std::size_t>(type);
  const std::string key(RewardedAdsTypeName(type));
  int n = engine::PlayerPrefs::GetInt(key, 0);
  dailyRewardedShown[t] = n;
  DateTimeManager period = RewardPeriod();
  if (!period.IsPeriodPassed(dailyRewardedFrequencyTime, key)) return true;
  // The period is over and the count is full, so counting starts again: with a frequency of 3, a
  // stored 3 drops to 0 and is saved as 1.
  if (n >= dailyRewardedFrequency) n = 0;
  n += 1;
  dailyRewardedShown[t] = n;
  engine::PlayerPrefs::SetInt(key, n);
  // The use that fills the count stamps the date, which starts the waiting period; with a
  // frequency of 3 that is the third use.
  if (n >= dailyRewardedFrequency) period.SetDateTimeNow(key);
  engine::PlayerPrefs::Save();
  return false;
}

void InitScript::ShowRewardedAds() {
  const LevelSession* session = session_;
  Debug::Log(std::string("show Admob Rewarded ads video in ") + (session ? session->StateName() : "?"));
  RewardedAds* holder = adObjects ? adObjects->rewarded() : nullptr;
  if (!holder) return;
  // The callbacks may run after the scene has gone, so they hold a reference they can test instead
  // of a bare this.
  engine::Ref<InitScript> self(this);
  // Copied now, so that a failure reports the kind that was asked for even if currentReward
  // changes meanwhile.
  const RewardedAdsType reward = currentReward;
  holder->ShowRewardedAd(
      [self] {
        if (self) self->CheckRewardedAds();
      },
      [self, reward] {
        if (self) self->rewardUnpaid.Raise(reward);
      });
}

void InitScript::CheckRewardedAds() {
  // Reads currentReward at payout time, so it must still name the video that was watched.
  switch (currentReward) {
    case RewardedAdsType::GetLives:
      RestoreLives();
      break;
    case RewardedAdsType::GetGems:
      AddGems(rewardedGems);
      break;
    // Nothing is credited here; going on with the level is left to the listeners of rewardPaid.
    case RewardedAdsType::GetGoOn:
      break;
  }
  // Raised after the credit, so listeners already see the new lives or gems.
  rewardPaid.Raise(currentReward);
}
