// The ads controller, the app-open manager and the paying rewarded holder on the house-ad service:
// start-up order, the network checks, the banner flags, the four-hour app-open rule and what a
// rewarded show pays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"
#include "platform/sdk/HouseAds.h"
#include "platform/sdk/Network.h"
#include "services/AdObjects.h"
#include "services/TopBanner.h"
#include "services/AppOpenAdManager.h"
#include "services/AdsController.h"
#include "services/RewardedAds.h"
#include "support/EngineTest.h"

namespace quince::test {
namespace {

using namespace std::chrono_literals;
using sdk::FullScreenKind;

// Each test gets a reachable network, a wall clock that stands still and its own house-ad service.
// Time passes only through the stepping calls and WallClock::Advance, so the waits in the tests
// can be worked out from the load latency.
class AdControllerTest : public EngineTest {
 protected:
  AdControllerTest() {
    sdk::Network::SetReachable(true);
    // Pinned 20000 days after the epoch, so the age of an app-open ad depends only on what a test
    // adds with Advance.
    engine::WallClock::SetFixed(engine::WallClock::time_point{} + 24h * 20000);
    sdk::HouseAdSettings s;
    // The tests lean on this figure: a step of 0.05 s after a request finds the ad still loading,
    // and a step of 0.5 s is enough for it to arrive.
    s.loadLatency = 0.3;
    service = std::make_shared<sdk::HouseAdService>(s);
    sdk::AdService::SetDefault(service);
  }
  ~AdControllerTest() override {
    // The engine's objects go first, while the service they use is still the default one; the
    // global network and clock settings are put back for the next test.
    engine::Engine::Reset();
    sdk::AdService::SetDefault(nullptr);
    sdk::Network::SetReachable(true);
    engine::WallClock::UseSystem();
  }

  AdObjects adObjects;

  // Runs a single frame, so the controller exists but its ads have not loaded. Tests that need a
  // state in the middle of start-up begin here and not with Started().
  AdsController& Start() {
    adObjects.Ensure();
    StepFrames(1);
    return *adObjects.controller();
  }
  // Start-up: the SDK's start, four requests 0.22 s apart, their loads.
  AdsController& Started() {
    AdsController& c = Start();
    // Four gaps of 0.22 s make 0.88 s and the last load adds 0.3 s, 1.18 s together, which leaves
    // the rest of the 1.5 s for the SDK's start.
    StepSeconds(1.5);
    return c;
  }
  AppOpenAdManager& OpenAds() { return *adObjects.controller()->openAdReference; }
  // Only lines that begin with the prefix count, in the order they were logged, so a test can
  // check sequence as well as number.
  std::vector<std::string> LogLines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : engine::Debug::Lines())
      if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
    return out;
  }

  std::shared_ptr<sdk::HouseAdService> service;
};

TEST_F(AdControllerTest, StartUpRequestsEveryFormatInOrderAndKeepsTheBannersHidden) {
  // A known setting before the handler is installed gives the recorded list a fixed first entry.
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
  std::vector<engine::SleepTimeout> applied;
  engine::Screen::SetSleepHandler([&](engine::SleepTimeout t) { applied.push_back(t); });
  AdsController& c = Started();
  // The handler holds a reference to the local list, so it must be removed before the test ends.
  engine::Screen::SetSleepHandler(nullptr);
  // The screen stays awake once the ads start: a video or a level must not dim away.
  EXPECT_EQ(applied, (std::vector{engine::SleepTimeout::SystemSetting, engine::SleepTimeout::NeverSleep}));
  // The banner line appears twice because the rectangle's request logs the same text; the separate
  // counters below tell the two apart.
  const auto lines = LogLines("Requesting");
  EXPECT_EQ(lines, (std::vector<std::string>{"Requesting Interstitial ad.", "Requesting Banner ad.",
                                              "Requesting Banner ad.", "Requesting Rewarded ad."}));
  EXPECT_EQ(LogLines("Initialization complete.").size(), 2u);
  const sdk::HouseAdRequests r = service->Requests();
  EXPECT_EQ(r.interstitial, 1);
  EXPECT_EQ(r.banner, 1);
  EXPECT_EQ(r.rectangle, 1);
  EXPECT_EQ(r.rewarded, 2);  // the controller's and the paying holder's
  EXPECT_EQ(r.appOpen, 1);
  EXPECT_TRUE(LogContains("Banner ad loaded."));
  EXPECT_FALSE(service->Screen().banner);
  EXPECT_FALSE(service->Screen().rectangle);

  c.ShowBanner();
  StepFrames(1);
  EXPECT_TRUE(service->Screen().banner);
  c.ShowRect();
  // Hiding the banner right after asking for the rectangle shows that each has its own flag: the
  // rectangle must stay.
  c.HideBanner();
  StepFrames(1);
  EXPECT_TRUE(c.isRectBannervisible);
  EXPECT_TRUE(service->Screen().rectangle);
  EXPECT_FALSE(service->Screen().banner);
}

TEST_F(AdControllerTest, StartingWithoutNetworkRequestsNothingUntilAShowFindsIt) {
  sdk::Network::SetReachable(false);
  AdsController& c = Started();
  EXPECT_TRUE(LogLines("Requesting").empty());
  EXPECT_FALSE(c.bannerView);
  // Offline, a show must neither display anything nor make a request, so the interstitial count
  // stays at 0.
  c.ShowInterstitial();
  c.ShowBanner();
  StepFrames(2);
  EXPECT_EQ(service->Requests().interstitial, 0);

  sdk::Network::SetReachable(true);
  // The first show with a network finds no ad and only makes the request. Showing takes a second
  // call, once the load latency has passed.
  c.ShowInterstitial();
  StepFrames(2);
  EXPECT_TRUE(LogContains("Interstitial ad is not ready yet."));
  EXPECT_EQ(service->Requests().interstitial, 1);
  EXPECT_FALSE(service->Screen().fullScreen) << "the show that requested shows nothing";
  EXPECT_EQ(service->Requests().banner, 0) << "the banners are not asked for again";
  StepSeconds(0.5);
  c.ShowInterstitial();
  StepFrames(2);
  EXPECT_EQ(service->Screen().fullScreen, FullScreenKind::Interstitial);
}

TEST_F(AdControllerTest, InterstitialShownBeforeItLoadedReplacesItsHandle) {
  AdsController& c = Start();
  StepSeconds(0.05);  // the first interstitial is requested, not loaded
  ASSERT_TRUE(c.interstitialAd);
  // Keeps hold of the first handle after the controller has replaced it, so that its state can
  // still be asked for below.
  auto first = c.interstitialAd;
  c.ShowInterstitial();
  StepFrames(2);
  EXPECT_TRUE(LogContains("Interstitial ad is not ready yet."));
  EXPECT_NE(c.interstitialAd, first);
  // Well past the 0.3 s latency: the first request would have loaded by now if its handle were
  // still in use.
  StepSeconds(1);
  EXPECT_FALSE(first->IsLoaded()) << "the previous handle was destroyed";
  EXPECT_TRUE(c.interstitialAd->IsLoaded());
}

TEST_F(AdControllerTest, ClosedInterstitialLoadsTheNextOne) {
  AdsController& c = Started();
  c.ShowInterstitial();
  StepSeconds(2.1);
  ASSERT_TRUE(service->CloseFullScreen());
  // Covers the 0.3 s load that the close sets off. The count of 2 is the start-up request plus
  // this one.
  StepSeconds(0.5);
  EXPECT_TRUE(LogContains("Interstitial ad closed."));
  EXPECT_EQ(service->Requests().interstitial, 2);
  EXPECT_TRUE(c.interstitialAd->IsLoaded());
}

TEST_F(AdControllerTest, ABannerThatLoadsWhileMeantHiddenStaysHidden) {
  AdsController& c = Started();
  // A fresh request puts the banner back into loading, and the show and hide that follow both come
  // before it arrives. Half a second later it has loaded, and the last wish, hidden, must hold.
  c.RequestBannerAd();
  c.ShowBanner();
  c.HideBanner();
  StepSeconds(0.5);
  EXPECT_FALSE(service->Screen().banner);
  // The rectangle's flag decides for it: asked for before it loaded, it shows once loaded.
  c.RequestRectBannerAd();
  c.ShowRect();
  StepSeconds(0.5);
  EXPECT_TRUE(service->Screen().rectangle);
  // Hiding needs no network.
  sdk::Network::SetReachable(false);
  c.HideRect();
  StepFrames(1);
  EXPECT_FALSE(service->Screen().rectangle);
}

TEST_F(AdControllerTest, TestModeUsesThePublicTestUnits) {
  adObjects.Ensure();
  AdsController* c = adObjects.controller();
  // Has to be set between Ensure and the first frame, because the controller settles its unit ids
  // when it starts. That is why Start(), which steps a frame itself, is not used here.
  c->testAds = true;
  StepFrames(1);
  EXPECT_EQ(c->BannerAdID, sdk::HouseAdTestUnits::banner);
  EXPECT_EQ(c->RectBannerAdID, sdk::HouseAdTestUnits::banner);
  EXPECT_EQ(c->interstitialAdID, sdk::HouseAdTestUnits::interstitial);
  EXPECT_EQ(c->rewardedAdID, sdk::HouseAdTestUnits::rewarded);
}

// The two ages sit on either side of the limit: an ad of 3 h 59 min is shown, while one of exactly
// 4 h already counts as stale and is replaced.
TEST_F(AdControllerTest, AppOpenAdOnReturnToTheForegroundOnlyWhileFresh) {
  struct Case {
    const char* name;
    std::chrono::seconds age;
    bool shown;
  } cases[] = {{"fresh", 3h + 59min, true}, {"four hours old", 4h, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Drops the controller of the previous case, and Started() builds a new one. The service is
    // kept, so its counters run on across cases and the request count has to be compared with the
    // value taken in loads.
    engine::Engine::Reset();
    AdsController& c = Started();
    ASSERT_TRUE(OpenAds().ad);
    const int loads = service->Requests().appOpen;
    engine::WallClock::Advance(k.age);
    c.OnAppStateChanged(sdk::AppState::Foreground);
    StepFrames(2);
    EXPECT_TRUE(LogContains("App State is Foreground"));
    EXPECT_EQ(service->Screen().fullScreen == FullScreenKind::AppOpen, k.shown);
    if (!k.shown) {
      StepSeconds(1);
      EXPECT_EQ(service->Requests().appOpen, loads + 1) << "the stale ad is replaced at once";
      EXPECT_TRUE(OpenAds().IsAdAvailable());
    }
    // The result is not checked, because in the stale case no ad was put on the screen.
    service->CloseFullScreen();
    StepSeconds(0.5);
  }
}

// Three attempts are made: one that shows, one before that ad has presented and one while it is on
// screen. A single "Displayed" line, with no failure to present, means the later two were dropped
// before they reached the ad.
TEST_F(AdControllerTest, NoSecondAppOpenAdWhileOneShows) {
  AdsController& c = Started();
  c.ShowOpenAd();
  c.OnAppStateChanged(sdk::AppState::Foreground);  // before it presented
  StepFrames(2);
  c.OnAppStateChanged(sdk::AppState::Foreground);
  StepFrames(2);
  EXPECT_EQ(LogLines("Displayed app open ad").size(), 1u);
  EXPECT_TRUE(OpenAds().isShowingAd);
  EXPECT_FALSE(LogContains("Failed to present"));
  ASSERT_TRUE(service->CloseFullScreen());
  StepSeconds(0.5);
  EXPECT_TRUE(LogContains("Closed app open ad"));
  EXPECT_FALSE(OpenAds().isShowingAd);
  EXPECT_TRUE(OpenAds().ad) << "the next one has loaded";
}

TEST_F(AdControllerTest, RewardedHolderPaysOncePerWatchedVideoAndNothingOtherwise) {
  Started();
  RewardedAds& r = *adObjects.rewarded();
  ASSERT_TRUE(r.IsRewardedAdIsLoaded());
  int paid = 0, unpaid = 0;
  // Counts the two outcomes separately, so a show that calls both callbacks, or neither, is
  // noticed.
  auto show = [&] { r.ShowRewardedAd([&] { ++paid; }, [&] { ++unpaid; }); };

  show();
  StepSeconds(1);
  // The odd amount gives a wrong payment away: if this second press were paid, paid would reach at
  // least 100 and not 1.
  r.ShowRewardedAd([&] { paid += 100; });  // pressed again while it plays
  StepSeconds(4.2);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(unpaid, 0);
  EXPECT_TRUE(LogContains("HandleRewardBasedVideoRewarded event received for 1 Reward"));
  StepSeconds(0.5);
  ASSERT_TRUE(r.IsRewardedAdIsLoaded()) << "loads again after the close";

  show();
  StepSeconds(1);
  // Only about one second of the video has played, so the close must call the unpaid callback and
  // leave paid at 1.
  ASSERT_TRUE(service->CloseFullScreen());
  StepSeconds(0.1);
  EXPECT_EQ(paid, 1) << "closed early";
  EXPECT_EQ(unpaid, 1);

  // Nothing loaded: nothing shows and the paying callback is not called.
  r.rewardBasedVideo = service->CreateRewardedAd("house/rewarded-pay");
  show();
  StepSeconds(6);
  EXPECT_FALSE(service->Screen().fullScreen);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(unpaid, 2);
}

TEST_F(AdControllerTest, NetworkDroppingMidVideoStillPaysOnceAndTheGameGoesOn) {
  Started();
  RewardedAds& r = *adObjects.rewarded();
  int paid = 0;
  r.ShowRewardedAd([&] { ++paid; });
  StepSeconds(1);
  // The video is already playing at this point. It needs no network to finish, but the load that
  // follows its end does.
  sdk::Network::SetReachable(false);
  StepSeconds(5);
  EXPECT_EQ(paid, 1) << "the loaded video plays out";
  EXPECT_FALSE(service->Screen().fullScreen);
  EXPECT_FALSE(r.IsRewardedAdIsLoaded()) << "the next one cannot load offline";
  r.ShowRewardedAd([&] { ++paid; });
  StepSeconds(6);
  EXPECT_EQ(paid, 1);
  // Game time must not be left on hold, neither after the video nor after the show that had
  // nothing to play.
  EXPECT_FALSE(engine::Time::held());
}

TEST_F(AdControllerTest, FailedLoadsOfTheHoldersAreAskedForAgain) {
  auto s = service->settings();
  // No request is filled, so every load fails until the rate is raised again further down.
  s.fillRate = 0;
  service->SetSettings(s);
  adObjects.Ensure();
  auto* banner = engine::GameObject::Create("AdmobBanner")->AddComponent<TopBanner>();
  banner->bannerID = "house/banner-standalone";
  banner->RequestBanner();
  StepSeconds(1.1);
  EXPECT_GE(LogLines("HandleFailedToReceiveAd event received with message: No fill.").size(), 2u);
  EXPECT_TRUE(LogContains("Reward ad failed to load.")) << "the controller logs and does not retry";

  // The paying holder waits 1, 2, 4, 8 ... seconds between its requests: about five in 12 s where
  // asking again at once made hundreds.
  const int before = service->Requests().rewarded;
  StepSeconds(12);
  const int asked = service->Requests().rewarded - before;
  EXPECT_GE(asked, 2);
  EXPECT_LE(asked, 5);
  EXPECT_GT(adObjects.rewarded()->retryDelay(), 8.0f);
  // Once one fills, the next failure waits a second again.
  s.fillRate = 1;
  service->SetSettings(s);
  // Raising the fill rate does not cut short a wait that has already begun, so there must be time
  // for a long one to run out before the request that succeeds.
  StepSeconds(70);
  ASSERT_TRUE(adObjects.rewarded()->IsRewardedAdIsLoaded());
  EXPECT_EQ(adObjects.rewarded()->retryDelay(), RewardedAds::kFirstRetrySeconds);
}

TEST_F(AdControllerTest, EventsAfterTheControllerHasGoneReachNothing) {
  AdsController& c = Start();
  StepSeconds(0.3);  // requests under way
  engine::Destroy(c.gameObject());
  StepFrames(1);
  // Clears the lines logged before the controller was destroyed, so that a later "ad loaded." can
  // only come from an event that still reached it.
  engine::Debug::Clear();
  // Longer than the load latency, so requests that were under way get the chance to answer.
  StepSeconds(1);
  EXPECT_EQ(adObjects.controller(), nullptr);
  EXPECT_FALSE(LogContains("ad loaded."));
  EXPECT_FALSE(service->Screen().banner);
}

}  // namespace
}  // namespace quince::test
