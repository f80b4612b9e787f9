// The rewarded-video policy: how often the video button is offered per period, what a video pays,
// and the way back to the out-of-moves offer when a video for more moves does not pay.
#include <gtest/gtest.h>

#include <memory>

#include "platform/sdk/HouseAds.h"
#include "platform/sdk/Network.h"
#include "progress/ProgressFixture.h"
#include "services/AdObjects.h"
#include "services/RewardedAds.h"
#include "ui/PressElement.h"
#include "ui/RewardIcon.h"
#include "ui/popups/PopupSupport.h"
#include "ui/popups/RewardedButton.h"

namespace quince::test {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

class RewardedTest : public ProgressTest {
 protected:
  // A video button of each popup kind, each under a popup object of that name.
  void MakeButtons() {
    for (const char* popup : {"LiveShop", "GemsShop", "PreFailed"}) {
      engine::GameObject* host = engine::GameObject::Create(std::string("Test") + popup);
      engine::GameObject* video = engine::GameObject::Create("Video", &host->transform());
      video->SetActive(false);
      buttons.push_back(video);
      names.push_back(popup);
    }
  }
  // Opens the popup of button i: the first opening adds its RewardedButton, later ones re-check.
  bool Offered(int i) {
    engine::GameObject* b = buttons[static_cast<std::size_t>(i)].get();
    b->SetActive(false);
    b->SetActive(true);
    RewardedButton::Ensure(b, names[static_cast<std::size_t>(i)]);
    return b->activeSelf();
  }
  int Count(const char* key) { return engine::PlayerPrefs::GetInt(key, 0); }

  std::vector<engine::Ref<engine::GameObject>> buttons;
  std::vector<std::string> names;
};

constexpr int kLives = 0, kGems = 1, kGoOn = 2;

TEST_F(RewardedTest, ThreeADayAcrossTheThreePopups) {
  Build(false);
  InitScript::Instance->dailyRewardedFrequency = 3;
  MakeButtons();
  EXPECT_TRUE(Offered(kLives));
  EXPECT_TRUE(Offered(kLives));
  EXPECT_TRUE(record().UdateTime.empty());
  EXPECT_TRUE(Offered(kLives));
  EXPECT_FALSE(record().UdateTime.empty()) << "the third use starts the period";
  for (int popup : {kLives, kGems, kGoOn}) EXPECT_FALSE(Offered(popup)) << names[popup];
  EXPECT_EQ(Count("GetGems"), 0) << "a hidden button counts nothing";

  Advance(hours(23) + minutes(59));
  EXPECT_FALSE(Offered(kGems));
  Advance(minutes(1));
  EXPECT_TRUE(Offered(kLives));
  EXPECT_EQ(Count("GetLifes"), 1) << "counting starts over";
  EXPECT_EQ(record().UdateTime, "0");
}

TEST_F(RewardedTest, UsesAreCountedWhenOfferedAndTheLimitCanBeOff) {
  Build(false);
  MakeButtons();
  InitScript::Instance->dailyRewardedFrequency = 0;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Offered(kGems));
  EXPECT_EQ(Count("GetGems"), 0) << "no limit, nothing counted";

  InitScript::Instance->dailyRewardedFrequency = 3;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Offered(kGems));  // opened without watching
  EXPECT_FALSE(Offered(kGems));
  EXPECT_FALSE(Offered(kLives));
}

TEST_F(RewardedTest, AnHourPeriod) {
  Build(false);
  MakeButtons();
  InitScript::Instance->dailyRewardedFrequency = 1;
  InitScript::Instance->dailyRewardedFrequencyTime = RewardedAdsTime::Hour;
  EXPECT_TRUE(Offered(kGoOn));
  Advance(minutes(59));
  EXPECT_FALSE(Offered(kGoOn));
  Advance(minutes(31));
  EXPECT_TRUE(Offered(kGoOn));
}

TEST_F(RewardedTest, PayoutsWithTheRewardNotice) {
  Build(false);
  engine::GameObject* notice = popup_support::Global("Reward");
  ASSERT_NE(notice, nullptr);
  notice->SetActive(false);
  RewardIcon* icon = notice->GetComponentInChildren<RewardIcon>(true);
  ASSERT_TRUE(icon && icon->icon);
  InitScript& player = *InitScript::Instance;

  const int gems = Progress().gems();
  player.currentReward = RewardedAdsType::GetGems;
  player.CheckRewardedAds();
  EXPECT_EQ(Progress().gems(), gems + 5);
  EXPECT_EQ(record().UGems, std::to_string(gems + 5));
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(icon->icon->sprite, icon->sprites[0]) << "the gems picture";

  notice->SetActive(false);
  Progress().SetLivesUnsaved(0);
  player.currentReward = RewardedAdsType::GetLives;
  player.CheckRewardedAds();
  EXPECT_EQ(Progress().lives(), player.progress().settings.capOfLife);
  EXPECT_EQ(record().ULives, std::to_string(player.progress().settings.capOfLife));
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(icon->icon->sprite, icon->sprites[1]) << "the lives picture";
}

// The whole road: the offer's video on the house-ad service, watched or closed early.
class OfferVideoTest : public RewardedTest {
 protected:
  OfferVideoTest() {
    sdk::HouseAdSettings s;
    s.loadLatency = 0.1;
    service = std::make_shared<sdk::HouseAdService>(s);
    sdk::AdService::SetDefault(service);
  }
  ~OfferVideoTest() override {
    engine::Engine::Reset();
    sdk::AdService::SetDefault(nullptr);
  }
  // A level whose last move is spent: the out-of-moves offer is up.
  void ReachTheOffer() {
    Build();
    adObjects.Ensure();
    UseLevel(SmallLevel("0/1"));
    StartLevel();
    lm->Limit = 0;
    lm->CheckWinLose();
    ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::PreFailed; }, 10));
    ASSERT_TRUE(StepUntil([&] { return adObjects.rewarded() && adObjects.rewarded()->IsRewardedAdIsLoaded(); }, 5));
    // Entering the offer shows an interstitial first; the player closes it when its button comes.
    ASSERT_TRUE(StepUntil([&] { return service->Screen().closeShown; }, 5));
    EXPECT_EQ(service->Screen().fullScreen, sdk::FullScreenKind::Interstitial);
    service->CloseFullScreen();
    StepFrames(2);
  }
  // What the offer's video button does.
  void PressVideo() {
    InitScript::Instance->currentReward = RewardedAdsType::GetGoOn;
    InitScript::Instance->ShowRewardedAds();
    popup_support::Global("PreFailed")->SetActive(false);
    StepFrames(2);
  }
  std::shared_ptr<sdk::HouseAdService> service;
};

TEST_F(OfferVideoTest, WatchedToItsEndPlayGoesOnWithMoreMoves) {
  ReachTheOffer();
  PressVideo();
  ASSERT_EQ(service->Screen().fullScreen, sdk::FullScreenKind::Rewarded);
  EXPECT_EQ(lm->GameStatus, GameState::PreFailed);
  StepSeconds(5.2);
  EXPECT_EQ(lm->GameStatus, GameState::Playing);
  EXPECT_EQ(lm->Limit, lm->ExtraFailedMoves);
  EXPECT_TRUE(LogContains("show Admob Rewarded ads video in PreFailed"));
}

TEST_F(OfferVideoTest, ClosedEarlyTheOfferComesBack) {
  ReachTheOffer();
  PressVideo();
  StepSeconds(1);
  ASSERT_TRUE(service->CloseFullScreen());
  StepFrames(3);
  EXPECT_EQ(lm->GameStatus, GameState::PreFailed);
  EXPECT_EQ(lm->Limit, 0) << "nothing paid";
  EXPECT_TRUE(popup_support::Global("PreFailed")->activeSelf());
}

// The lives shop's video button, pressed as a player does: watched it refills the lives after 5 s,
// closed early it pays nothing.
TEST_F(OfferVideoTest, LivesShopVideoRefillsOnlyWhenWatched) {
  Build();
  adObjects.Ensure();
  ASSERT_TRUE(StepUntil([&] { return adObjects.rewarded() && adObjects.rewarded()->IsRewardedAdIsLoaded(); }, 5));
  for (bool watch : {false, true}) {
    SCOPED_TRACE(watch ? "watched" : "closed early");
    InitScript::Instance->SpendLife(2);
    const int lives = Progress().lives();
    engine::GameObject* shop = popup_support::Global("LiveShop");
    shop->SetActive(true);
    StepSeconds(0.5);
    engine::Transform* video = shop->transform().Find("Image/Video");
    if (!video) video = shop->transform().Find("Video");
    ASSERT_TRUE(video);
    std::string why;
    ASSERT_TRUE(ui::Press(ui::PathOf(*video->gameObject()), [&] { StepFrames(1); }, why)) << why;
    ASSERT_EQ(service->Screen().fullScreen, sdk::FullScreenKind::Rewarded);
    StepSeconds(1);
    if (!watch) {
      ASSERT_TRUE(service->CloseFullScreen());
    }
    StepSeconds(watch ? 4.5 : 0.5);
    EXPECT_FALSE(service->Screen().fullScreen);
    EXPECT_EQ(Progress().lives(), watch ? Progress().settings.capOfLife : lives);
    StepSeconds(1);  // the next video loads
  }
}

// The real popups with a video loaded: the fourth opening of any of them shows no video button.
TEST_F(OfferVideoTest, ThreeOpeningsADayThenNoVideoButtonInAnyPopup) {
  Build();
  adObjects.Ensure();
  ASSERT_TRUE(StepUntil([&] { return adObjects.rewarded() && adObjects.rewarded()->IsRewardedAdIsLoaded(); }, 5));
  InitScript::Instance->dailyRewardedFrequency = 3;
  auto videoShown = [&](const char* name) {
    engine::GameObject* popup = popup_support::Global(name);
    popup->SetActive(true);
    StepSeconds(0.5);
    engine::Transform* video = popup->transform().Find("Image/Video");
    if (!video) video = popup->transform().Find("Video");
    const bool shown = video && video->gameObject()->activeInHierarchy();
    popup->SetActive(false);
    StepFrames(1);
    return shown;
  };
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(videoShown("LiveShop")) << "opening " << i;
  EXPECT_FALSE(videoShown("LiveShop"));
  EXPECT_FALSE(videoShown("GemsShop"));
}

}  // namespace
}  // namespace quince::test
