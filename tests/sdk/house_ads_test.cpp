// The local ad service: timing and threads of its events, what makes a load fail, the full-screen
// ads with their close button, countdown, input and time hold, and what the layer draws.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/render/Canvas.h"
#include "platform/render/RectTransform.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/HouseAdLayer.h"
#include "platform/sdk/HouseAds.h"
#include "platform/sdk/Network.h"
#include "support/EngineTest.h"
#include "../engine/temp_dir.h"

namespace quince::test {
namespace {

using sdk::FullScreenKind;
using sdk::HouseAdService;

// The default ad service, the network flag and the time scale are shared by the whole process. The
// constructor therefore sets all three, and the destructor clears the service and restores the
// network, so one test's changes do not leak into the next.
class HouseAdsTest : public EngineTest {
 protected:
  HouseAdsTest() {
    sdk::Network::SetReachable(true);
    sdk::HouseAdSettings s;
    // The waits in the tests are built on this half second: 0.45 s is too early for a load event,
    // 0.55 s or 0.6 s is enough.
    s.loadLatency = 0.5;
    service = std::make_shared<HouseAdService>(s);
    sdk::AdService::SetDefault(service);
    engine::Time::SetTimeScale(1);
  }
  ~HouseAdsTest() override {
    sdk::AdService::SetDefault(nullptr);
    sdk::Network::SetReachable(true);
  }

  // A loaded interstitial / rewarded ad.
  template <class Ad>
  std::shared_ptr<Ad> Loaded(std::shared_ptr<Ad> ad) {
    // Steps frames until the ad reports itself loaded. The ad is returned even if that never
    // happens, with the failure already recorded, so the caller's later checks may fail as well.
    ad->Load({});
    EXPECT_TRUE(StepUntil([&] { return ad->IsLoaded(); }, 2));
    return ad;
  }
  // Gives the point to click in screen coordinates, or the zero point if the layer or its button
  // does not exist. Layouts are updated first because the rectangle is only right once the canvas
  // has been laid out.
  engine::Vec2 CloseButtonCentre() {
    engine::GameObject* layer = sdk::HouseAdLayer::Find();
    engine::Transform* close = layer ? layer->transform().Find("FullScreen/Close") : nullptr;
    if (!close) return {};
    render::Canvas::UpdateAllLayouts();
    const engine::Rect r = close->gameObject()->GetComponent<render::RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  std::shared_ptr<HouseAdService> service;
};

TEST_F(HouseAdsTest, LoadEventsComeOnTheWorkerThreadAfterTheLatency) {
  auto ad = service->CreateInterstitialAd("house/interstitial");
  std::thread::id raisedOn;
  double raisedAt = -1;
  ad->OnLoaded.Add([&] {
    raisedOn = std::this_thread::get_id();
    raisedAt = engine::Time::unscaledTime();
  });
  ad->Load({});
  StepSeconds(0.45);
  EXPECT_EQ(raisedAt, -1);
  StepSeconds(0.1);
  // This is a clock reading, not the time since Load, so it can only prove that the event was not
  // early. The small margin allows for rounding.
  EXPECT_GE(raisedAt, 0.5 - 1e-6);
  // A handler cannot assume it is on the thread that steps the frames; anything tied to that
  // thread has to be handed over.
  EXPECT_NE(raisedOn, std::this_thread::get_id());
  EXPECT_EQ(service->Requests().interstitial, 1);
}

TEST_F(HouseAdsTest, WhyALoadFails) {
  struct Case {
    const char* name;
    bool network;
    double fill;
    std::string unit;
    std::string error;  // empty: it loads
  } cases[] = {
      {"filled", true, 1, "house/rewarded", ""},
      {"offline", false, 1, "house/rewarded", "No network connection."},
      {"no fill", true, 0, "house/rewarded", "No fill."},
      {"test unit always fills", true, 0, sdk::HouseAdTestUnits::rewarded, ""},
      {"no unit id", true, 1, "", "Invalid ad unit id."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk::Network::SetReachable(c.network);
    // Changes a copy of the current settings and sets it back, so the 0.5 s latency stays as the
    // fixture chose it.
    auto s = service->settings();
    s.fillRate = c.fill;
    service->SetSettings(s);
    auto ad = service->CreateRewardedAd(c.unit);
    bool loaded = false;
    std::string error;
    ad->OnLoaded.Add([&] { loaded = true; });
    ad->OnFailedToLoad.Add([&](sdk::AdError e) { error = e.message; });
    ad->Load({});
    // Longer than the latency, so whichever event is due has arrived before the checks.
    StepSeconds(0.6);
    // An empty expected error means success. For "filled", loaded must be true and error must stay
    // empty; for "no fill", loaded stays false and the message must match.
    EXPECT_EQ(loaded, c.error.empty());
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ad->IsLoaded(), c.error.empty());
  }
}

// A probe that reads the pointer and keys the way the game does, in Update.
class InputProbe : public engine::Behaviour {
 public:
  int presses = 0;
  void Update() override {
    // A click and a key press in the same frame count as one press.
    if (engine::Input::GetMouseButtonDown(0) || engine::Input::GetKeyDown(engine::KeyCode::Space)) ++presses;
  }
};

TEST_F(HouseAdsTest, InterstitialTakesInputAndHoldsTimeUntilItsCloseButtonIsPressed) {
  auto* probe = engine::GameObject::Create("Probe")->AddComponent<InputProbe>();
  auto ad = Loaded(service->CreateInterstitialAd("house/interstitial"));
  std::vector<std::string> events;
  ad->OnOpening.Add([&] { events.push_back("opening"); });
  ad->OnClosed.Add([&] { events.push_back("closed"); });
  engine::Time::SetTimeScale(0.5f);  // the game's own scale, kept
  ad->Show();
  StepFrames(2);
  ASSERT_EQ(service->Screen().fullScreen, FullScreenKind::Interstitial);
  EXPECT_EQ(events, std::vector<std::string>{"opening"});
  EXPECT_TRUE(engine::Time::held());
  // Taken while time is held, to be compared after the ad has run for over two seconds.
  const double gameTime = engine::Time::time();
  engine::Time::SetTimeScale(1);  // the game changes its scale under the ad: time still stands

  TapKey(engine::KeyCode::Space);
  // The same point reaches the probe once the ad is gone, so its silence here is due to the ad and
  // not to the position.
  Click({270, 480});
  EXPECT_EQ(probe->presses, 0);
  EXPECT_FALSE(service->CloseFullScreen()) << "no close button before 2 s";
  StepSeconds(1.0);
  EXPECT_FALSE(service->Screen().closeShown);
  // Together with the second above this makes 2.1 s, just past the 2 s after which the close
  // button appears.
  StepSeconds(1.1);
  ASSERT_TRUE(service->Screen().closeShown);
  // Exact equality is intended: a held clock must not move at all, even though the scale was set
  // to 1 meanwhile.
  EXPECT_EQ(engine::Time::time(), gameTime);

  Click(CloseButtonCentre());
  StepFrames(2);
  EXPECT_FALSE(service->Screen().fullScreen);
  EXPECT_EQ((std::vector<std::string>{"opening", "closed"}), events);
  EXPECT_FALSE(engine::Time::held());
  // The scale set under the ad is the one that counts afterwards. Restoring the 0.5 from before
  // Show would undo the game's own change.
  EXPECT_EQ(engine::Time::timeScale(), 1);
  StepFrames(1);
  EXPECT_GT(engine::Time::time(), gameTime);
  Click({270, 480});
  // Exactly one press in total, so the key tap, the click on the ad and the click on its close
  // button all stayed away from the game.
  EXPECT_EQ(probe->presses, 1) << "input reaches the game again";

  std::string failed;
  ad->OnFailedToShow.Add([&](sdk::AdError e) { failed = e.message; });
  // The load was used up by the first Show. A second Show without a new Load has to report failure
  // through OnFailedToShow.
  ad->Show();
  StepFrames(2);
  EXPECT_EQ(failed, "The ad is not ready.") << "an ad shows once per load";
}

TEST_F(HouseAdsTest, RewardedVideoPaysOnlyWhenWatchedToItsEnd) {
  for (bool watch : {true, false}) {
    SCOPED_TRACE(watch ? "watched" : "closed early");
    auto ad = Loaded(service->CreateRewardedAd("house/rewarded"));
    std::vector<std::string> events;
    ad->OnUserEarnedReward.Add([&](sdk::Reward r) { events.push_back("reward " + r.type); });
    ad->OnClosed.Add([&] { events.push_back("closed"); });
    ad->Show();
    StepSeconds(2);
    // Two seconds watched with three left means the video runs for five. The margin covers the
    // length of a few frames.
    EXPECT_NEAR(service->Screen().rewardSecondsLeft, 3, 0.05);
    if (watch) {
      // Brings the total to 5.1 s, past the end. The ad then closes by itself, and the reward has
      // to come before the closed event.
      StepSeconds(3.1);
      EXPECT_EQ((std::vector<std::string>{"reward Reward", "closed"}), events);
    } else {
      // Closing after two seconds is allowed, but then only the closed event may arrive, with no
      // reward.
      EXPECT_TRUE(service->CloseFullScreen());
      StepFrames(2);
      EXPECT_EQ(std::vector<std::string>{"closed"}, events);
    }
    EXPECT_FALSE(service->Screen().fullScreen);
  }
}

TEST_F(HouseAdsTest, OneFullScreenAdAtATime) {
  auto first = Loaded(service->CreateInterstitialAd("house/interstitial"));
  auto second = Loaded(service->CreateRewardedAd("house/rewarded"));
  std::string failed;
  second->OnFailedToShow.Add([&](sdk::AdError e) { failed = e.message; });
  first->Show();
  // Both calls come before any frame is stepped, so the order of the calls decides: the first ad
  // keeps the screen and the second is told why it failed.
  second->Show();
  StepFrames(2);
  EXPECT_EQ(service->Screen().fullScreen, FullScreenKind::Interstitial);
  EXPECT_EQ(failed, "Another full-screen ad is showing.");
  first->Destroy();  // a destroyed ad leaves the screen
  StepFrames(1);
  EXPECT_FALSE(service->Screen().fullScreen);
  // Destroying the ad must also release the time hold, or the game would stay frozen with no ad
  // left to close.
  EXPECT_FALSE(engine::Time::held());
}

TEST_F(HouseAdsTest, BannersShowOnceLoadedAndWhereTheyArePlaced) {
  auto banner = service->CreateBannerView("house/banner", sdk::AdSize::Banner, sdk::AdPosition::Top);
  auto rect = service->CreateBannerView("house/rectangle", sdk::AdSize::MediumRectangle, sdk::AdPosition::TopLeft);
  banner->LoadAd({});
  rect->LoadAd({});
  StepFrames(1);
  EXPECT_FALSE(service->Screen().banner) << "not before it has loaded";
  StepSeconds(0.6);
  sdk::HouseAdScreen s = service->Screen();
  EXPECT_TRUE(s.banner);
  EXPECT_TRUE(s.rectangle);

  render::Canvas::UpdateAllLayouts();
  engine::GameObject* layer = sdk::HouseAdLayer::Find();
  ASSERT_TRUE(layer);
  // Gives an empty rectangle for an element that is absent or inactive. That still fails the
  // checks below, since its top edge would be 0 and not the screen height.
  auto screenRect = [&](const char* path) {
    engine::Transform* t = layer->transform().Find(path);
    return t && t->gameObject()->activeInHierarchy() ? t->gameObject()->GetComponent<render::RectTransform>()->screenRect()
                                                     : engine::Rect{};
  };
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  const engine::Rect b = screenRect("Banner"), r = screenRect("Rectangle");
  // y grows upwards, so the top edge is y plus height and must meet the screen height. One unit of
  // rounding is allowed.
  EXPECT_NEAR(b.y + b.height, h, 1);                   // along the top
  EXPECT_NEAR(b.x + b.width / 2, w / 2, 1);            // centred
  EXPECT_NEAR(r.x, 0, 1);                              // top-left corner
  EXPECT_NEAR(r.y + r.height, h, 1);

  banner->Hide();
  rect->Destroy();
  StepFrames(1);
  s = service->Screen();
  EXPECT_FALSE(s.banner);
  EXPECT_FALSE(s.rectangle);
  // A hidden banner stays in the layer as an inactive object; it is still found here, just
  // switched off.
  EXPECT_FALSE(layer->transform().Find("Banner")->gameObject()->activeSelf());
}

TEST_F(HouseAdsTest, AppOpenAdsLoadThroughTheirCallbackAndAnswerTheAppState) {
  std::shared_ptr<sdk::AppOpenAd> ad;
  service->LoadAppOpenAd("house/app-open", sdk::ScreenOrientation::Portrait, {},
                         [&](std::shared_ptr<sdk::AppOpenAd> a, std::optional<sdk::AdError> e) {
                           EXPECT_FALSE(e);
                           ad = a;
                         });
  // Stops the test if no ad arrives, because ad is dereferenced further down.
  ASSERT_TRUE(StepUntil([&] { return ad != nullptr; }, 2));
  std::vector<sdk::AppState> states;
  service->SubscribeAppStateChanged([&](sdk::AppState s) { states.push_back(s); });
  engine::Engine::Get().SendApplicationPause(true);
  engine::Engine::Get().SendApplicationPause(false);
  // No frame is stepped after the pause calls, so subscribers have to be told before those calls
  // return.
  EXPECT_EQ((std::vector<sdk::AppState>{sdk::AppState::Background, sdk::AppState::Foreground}), states);

  bool dismissed = false;
  ad->OnDismissed.Add([&] { dismissed = true; });
  ad->Show();
  StepFrames(2);
  EXPECT_EQ(service->Screen().fullScreen, FullScreenKind::AppOpen);
  // This works after only two frames; the two-second wait of the interstitial does not apply here.
  EXPECT_TRUE(service->CloseFullScreen());
  StepFrames(1);
  EXPECT_TRUE(dismissed);
}

TEST(LocalAnalytics, AppendsOneLinePerEventWithoutForgedLines) {
  TempDir dir;
  // The "sub" folder does not exist yet, so the log has to create it.
  sdk::LocalAnalytics log(dir.path() / "sub" / "analytics.log");
  log.LogEvent("level_won");
  log.LogEvent("bad\nname");
  std::ifstream in(log.file());
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // If the line break in "bad\nname" were written as it is, there would be three lines, the last
  // one looking like an entry of its own. It becomes a space instead.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\tlevel_won"), std::string::npos);
  EXPECT_NE(lines[1].find("\tbad name"), std::string::npos);
}

}  // namespace
}  // namespace quince::test
