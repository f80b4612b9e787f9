// Where the rectangle ad shows, and where it goes again: the popups that bring it (settings from
// the menu and the map, pause, the quit question, failed and won levels) take it with them when
// they close and give the banner back outside a level; their panels keep out of its corner.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Screen.h"
#include "platform/render/RectTransform.h"
#include "platform/sdk/HouseAdLayer.h"
#include "platform/sdk/HouseAds.h"
#include "platform/sdk/Network.h"
#include "services/AdObjects.h"
#include "session/SessionFixture.h"
#include "ui/GUIEvents.h"
#include "ui/PressElement.h"
#include "ui/popups/PopupSupport.h"

namespace quince::test {
namespace {

class AdPlacementTest : public SessionTest {
 protected:
  AdPlacementTest() {
    sdk::Network::SetReachable(true);
    sdk::HouseAdSettings settings;
    settings.loadLatency = 0.1;
    service = std::make_shared<sdk::HouseAdService>(settings);
    sdk::AdService::SetDefault(service);
  }
  ~AdPlacementTest() override {
    engine::Engine::Reset();
    sdk::AdService::SetDefault(nullptr);
  }

  // The game scene on the map with its ads loaded and the banner up, as after the menu.
  void OnTheMapWithAds() {
    Build();
    adObjects.Ensure();
    StepSeconds(1.5);
    StepSeconds(0.5);
    // Reached before the banner had loaded (as with --map), the map shows it once it has.
    ASSERT_TRUE(service->Screen().banner);
  }

  void Press(const std::string& path) {
    std::string why;
    ASSERT_TRUE(ui::Press(path, [this] { StepFrames(1); }, why)) << why;
    StepSeconds(0.5);
  }

  // The full-screen ad entering a state brings, closed once it can be.
  void CloseTheInterstitial() {
    ASSERT_TRUE(StepUntil([&] { return service->Screen().closeShown; }, 5));
    service->CloseFullScreen();
    StepFrames(2);
  }

  bool Rectangle() const { return service->Screen().rectangle; }
  bool Banner() const { return service->Screen().banner; }

  std::shared_ptr<sdk::HouseAdService> service;
};

TEST_F(AdPlacementTest, SettingsBringTheRectangleAndTakeItAwayOnClose) {
  ASSERT_NO_FATAL_FAILURE(OnTheMapWithAds());
  // The menu's Settings button and the map's both open the same popup.
  struct Case {
    const char* opener;
  } cases[] = {{"menu's GUIEvents"}, {"MapBar/Bar/Settings"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    if (std::string(c.opener) == "MapBar/Bar/Settings") {
      ASSERT_NO_FATAL_FAILURE(Press(c.opener));
    } else {
      engine::GameObject::Create("SettingsButton")->AddComponent<GUIEvents>()->Settings();
      StepSeconds(0.5);
    }
    EXPECT_TRUE(Shown("Settings"));
    EXPECT_TRUE(Rectangle());
    EXPECT_FALSE(Banner());
    ASSERT_NO_FATAL_FAILURE(Press("CanvasGlobal/Settings/Image/Close"));
    EXPECT_FALSE(Shown("Settings"));
    EXPECT_FALSE(Rectangle());
    EXPECT_TRUE(Banner());
  }
}

TEST_F(AdPlacementTest, TheQuitQuestionTakesTheRectangleAwayOnPlayOn) {
  ASSERT_NO_FATAL_FAILURE(OnTheMapWithAds());
  InitScript::Instance->OnBackOnMap();
  StepSeconds(0.5);
  EXPECT_TRUE(Rectangle());
  ASSERT_NO_FATAL_FAILURE(Press("CanvasGlobal/QuitPanel/Image/No"));
  EXPECT_FALSE(Rectangle());
  EXPECT_TRUE(Banner());
}

TEST_F(AdPlacementTest, PauseInALevelBringsTheRectangleAndResumeLeavesTheLevelClear) {
  ASSERT_NO_FATAL_FAILURE(OnTheMapWithAds());
  UseLevel(SmallLevel());
  StartLevel();
  EXPECT_FALSE(Banner());
  ASSERT_NO_FATAL_FAILURE(Press("Level/Canvas/Pause"));
  ASSERT_NO_FATAL_FAILURE(CloseTheInterstitial());
  EXPECT_TRUE(Shown("MenuPause"));
  EXPECT_TRUE(Rectangle());
  ASSERT_NO_FATAL_FAILURE(Press("CanvasGlobal/MenuPause/Image/Play"));
  EXPECT_EQ(lm->GameStatus, GameState::Playing);
  // Neither ad over the board and the HUD.
  EXPECT_FALSE(Rectangle());
  EXPECT_FALSE(Banner());
}

TEST_F(AdPlacementTest, GivenUpFromThePauseTheFailedPopupKeepsTheRectangleAndStandsBelowIt) {
  ASSERT_NO_FATAL_FAILURE(OnTheMapWithAds());
  UseLevel(SmallLevel());
  StartLevel();
  ASSERT_NO_FATAL_FAILURE(Press("Level/Canvas/Pause"));
  ASSERT_NO_FATAL_FAILURE(CloseTheInterstitial());
  // The pause goes as the failed popup comes: the rectangle stays for the failed popup.
  ASSERT_NO_FATAL_FAILURE(Press("CanvasGlobal/MenuPause/Image/Quit"));
  StepSeconds(1);
  ASSERT_TRUE(Shown("MenuFailed"));
  ASSERT_TRUE(Rectangle());
  // Screen pixels grow upwards: the ribbon's top is below the rectangle's lower edge, and the
  // panel's foot is still on the screen.
  engine::Transform* panel = popup_support::Global("MenuFailed")->transform().Find("Image");
  const engine::Rect ribbon = panel->Find("Title")->gameObject()->GetComponent<render::RectTransform>()->screenRect();
  const engine::Rect box = panel->gameObject()->GetComponent<render::RectTransform>()->screenRect();
  const float height = static_cast<float>(engine::Screen::height());
  const float scale = height / 960.0f;
  EXPECT_LE(ribbon.y + ribbon.height, height - sdk::HouseAdLayer::kRectangleHeight * scale);
  EXPECT_GE(box.y, 0.0f);
}

}  // namespace
}  // namespace quince::test
