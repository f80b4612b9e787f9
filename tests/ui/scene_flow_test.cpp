// The start screen, the menu's Play, restart after a reload, the camera fitting and the small
// screen behaviours.
#include <gtest/gtest.h>

#include "app/Scenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/engine/WallClock.h"
#include "session/SessionFixture.h"
#include "ui/AspectCamera.h"
#include "ui/Background.h"
#include "ui/GUIEvents.h"
#include "ui/Links.h"
#include "ui/LoadingBar.h"
#include "ui/MenuBackKey.h"
#include "ui/OpenLink.h"
#include "ui/PressElement.h"
#include "ui/RestartLevel.h"
#include "ui/SaveNotice.h"
#include "ui/SceneLoader.h"
#include "ui/SignedInLabel.h"
#include "ui/Timer.h"
#include "ui/menu/MenuAds.h"
#include "ui/popups/PopupSupport.h"

namespace quince::test {
namespace {

using engine::GameObject;
using engine::SceneManager;

// Progress is time over duration, held between 0 and 1: 3 of 6 is 0.5, while 9 of 6 stops at 1 and
// -1 of 6 at 0. Percent turns that share into the label's text.
TEST(LoadingBar, ProgressAndPercent) {
  EXPECT_FLOAT_EQ(loading_bar::Progress(3, 6), 0.5f);
  EXPECT_FLOAT_EQ(loading_bar::Progress(9, 6), 1.0f);
  EXPECT_FLOAT_EQ(loading_bar::Progress(-1, 6), 0.0f);
  EXPECT_EQ(loading_bar::Percent(0.574f), "57%");
  EXPECT_EQ(loading_bar::Percent(0), "0%");
  EXPECT_EQ(loading_bar::Percent(1), "100%");
}

TEST(AspectCameraFit, MapAndLevelSizes) {
  // 7.111 is 4 × 1920 / 1080: the map's size grows with the screen's height over its width.
  EXPECT_NEAR(AspectCamera::MapSize(1080, 1920), 7.111f, 0.001f);
  // A square screen, pieces spanning 8.6 units each way: max(5.8, 8.8, 4).
  EXPECT_NEAR(AspectCamera::LevelSize(8.6f, 8.6f, 1000, 1000), 8.8f, 1e-4f);
  // A narrow screen: the width term wins.
  EXPECT_NEAR(AspectCamera::LevelSize(8, 2, 500, 1500), 8 * 3 * 0.5f + 1.5f, 1e-4f);
}

TEST(BackgroundPicture, ChangesEveryTwentyLevelsAndKeepsTheLast) {
  // The cases sit on both sides of each change. Level 20 still has picture 0 and level 21 has
  // picture 1, so the index follows (level - 1) / 20. Level 101 would give 5, past the last of
  // five pictures, and stays at 4.
  struct Case {
    int level, index;
  } cases[] = {{0, 0}, {1, 0}, {20, 0}, {21, 1}, {40, 1}, {41, 2}, {100, 4}, {101, 4}, {999, 4}};
  for (const Case& c : cases) EXPECT_EQ(Background::PictureIndex(c.level, 20, 5), c.index) << "level " << c.level;
  // With no pictures the index is 0 and not -1, so a caller has to check for an empty list itself.
  EXPECT_EQ(Background::PictureIndex(7, 20, 0), 0);
}

class SceneFlowTest : public SessionTest {
 protected:
  // The registered game scene captures this fixture. The scenes are cleared with it, so that no
  // later load calls into a destroyed object.
  ~SceneFlowTest() override { SceneManager::ClearScenes(); }

  // Scenes 0 and 1 are bare, so a load can be seen by the active scene.
  void RegisterBareScenes() {
    SceneManager::RegisterScene(0, "start", [] {});
    SceneManager::RegisterScene(1, "menu", [] {});
    // Runs on each load of scene 2 and points `lm` at the new session. After a reload, session
    // pointers a test copied earlier must not be used.
    SceneManager::RegisterScene(2, "game", [this] {
      LevelSceneOptions options{true, false};
      options.record = &recordOwner;  // one holder across the reloads, as the game keeps it
      lm = BuildLevelScene(options);
    });
  }
  int Active() const { return SceneManager::GetActiveScene().buildIndex; }
};

TEST_F(SceneFlowTest, TheLoadingScreenShowsTheMenuAfterItsSixSeconds) {
  RegisterBareScenes();
  SceneManager::LoadScene(0);
  StepFrames(1);
  GameObject* go = GameObject::Create("Loader");
  auto* text = go->AddComponent<render::Text>();
  auto* loader = go->AddComponent<SceneLoader>();
  loader->loadingText = text;
  // Half of the six seconds gives 50%. The next checks close in on the end: at 5.9 s the start
  // scene is still active, at 6.2 s the menu is.
  StepSeconds(3.0);
  EXPECT_EQ(text->text, "50%");
  EXPECT_EQ(Active(), 0);
  StepSeconds(2.9);
  EXPECT_EQ(Active(), 0);
  StepSeconds(0.3);
  EXPECT_EQ(Active(), 1);
}

TEST_F(SceneFlowTest, PlayResetsAnOpenLevelPastTheMapAndLoadsTheGameFast) {
  RegisterBareScenes();
  SceneManager::LoadScene(1);
  StepFrames(1);
  // 99 is past the last level of the map, so Play sets it back to 1. The test below shows that 98
  // is kept.
  engine::PlayerPrefs::SetInt("OpenLevel", 99);
  GameObject* button = GameObject::Create("Play");
  GameObject* loading = GameObject::Create("Loading", &button->transform());
  // Starts hidden, as a child of the button, so that the later check proves Play has shown it.
  loading->SetActive(false);
  auto* events = button->AddComponent<GUIEvents>();
  GameObject* menu = GameObject::Create("Menu");
  auto* bar = menu->AddComponent<MenuAds>();
  auto* percent = menu->AddComponent<render::Text>();
  bar->loadingText = percent;
  StepFrames(1);
  events->Play();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("OpenLevel", 0), 1);
  EXPECT_TRUE(loading->activeSelf());
  // 0.08 s a frame on top of the clock: about 6 / (1 + 0.08 × 60) s at 60 frames a second.
  StepSeconds(0.5);
  EXPECT_NE(percent->text, "0%");
  StepSeconds(0.4);
  EXPECT_EQ(Active(), 1);
  StepSeconds(0.3);
  EXPECT_EQ(Active(), 2);
}

TEST_F(SceneFlowTest, AnOpenLevelBelowTheEndIsKept) {
  engine::PlayerPrefs::SetInt("OpenLevel", 98);
  // Works on the stored preference alone, so no scene is built here.
  GUIEvents::ResetOpenLevelPastTheMap();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("OpenLevel", 0), 98);
}

TEST_F(SceneFlowTest, PauseOutsidePlayOnlyClicks) {
  Build();
  GameObject* go = GameObject::Create("PauseButton");
  auto* events = go->AddComponent<GUIEvents>();
  // The session is still on the map, so the call opens no popup. The same call during a level
  // does.
  events->Pause();
  EXPECT_FALSE(Shown("MenuPause"));
  UseLevel(SmallLevel());
  StartLevel();
  events->Pause();
  EXPECT_TRUE(Shown("MenuPause"));
}

TEST_F(SceneFlowTest, SocialButtonsHideThemselvesWithoutTheSession) {
  // Both objects carry the same component and differ in their names: Share hides itself when there
  // is no session, Settings stays.
  GameObject* share = GameObject::Create("Share");
  share->AddComponent<GUIEvents>();
  GameObject* other = GameObject::Create("Settings");
  other->AddComponent<GUIEvents>();
  StepFrames(2);
  EXPECT_FALSE(share->activeSelf());
  EXPECT_TRUE(other->activeSelf());
}

TEST_F(SceneFlowTest, AgainSpendsALifeAndStartsTheSameLevelAfterTheReload) {
  RegisterBareScenes();
  SceneManager::LoadScene(2);
  StepFrames(2);
  UseLevel(SmallLevel(), kScoreGoal, 1);
  // Read before the restart, since afterwards `lm` and the progress belong to the new session.
  const int lives = Progress().lives();
  ASSERT_GT(lives, 0);
  RestartLevel::AgainFromPopup(1);
  // The reload makes a new session; the restart object outlives it, then goes.
  ASSERT_TRUE(StepUntil([&] { return lm && lm->GameStatus == GameState::Playing; }, 10));
  EXPECT_EQ(Progress().lives(), lives - 1);
  EXPECT_EQ(lm->currentLevel, 1);
  EXPECT_TRUE(LogContains("restart"));
  // The restart object has to survive the reload to start the level, and must be gone once that is
  // done, or it would be left for the next restart.
  EXPECT_EQ(GameObject::Find("RestartLevel"), nullptr);
}

// Time spent in a level counts toward the next life, also when the level is left through Try
// again (the scene reloads) rather than through the map.
TEST_F(SceneFlowTest, AgainKeepsTheTimeSpentInTheLevelForTheLivesTimer) {
  // A fixed clock moves only when the test advances it, so the 190 seconds below are exact.
  engine::WallClock::SetFixed(std::chrono::sys_days{std::chrono::year{2026} / 1 / 14} + std::chrono::hours(12));
  RegisterBareScenes();
  SceneManager::LoadScene(2);
  StepFrames(2);
  // Lives below the cap set the timer running; the frames after it let it start before it is
  // checked.
  Progress().SetLivesUnsaved(3);
  StepFrames(2);
  ASSERT_TRUE(Progress().ticking());
  UseLevel(SmallLevel(), kScoreGoal, 1);
  StartLevel();
  const float timerInLevel = Progress().restLifeTimer();
  engine::WallClock::Advance(std::chrono::seconds(190));
  RestartLevel::AgainFromPopup(1);
  // The old session is already playing, so the wait below would end at once on it. With null it
  // has to wait until the game scene sets `lm` again.
  lm = nullptr;  // the reload builds the next session
  ASSERT_TRUE(StepUntil([&] { return lm && lm->GameStatus == GameState::Playing; }, 10));
  lm->gameStatus(GameState::Map);
  StepFrames(2);
  // The new session's timer must have lost the 190 seconds spent in the old one; 2 seconds are
  // allowed for the frames stepped meanwhile.
  EXPECT_NEAR(Progress().restLifeTimer(), timerInLevel - 190, 2);
  // Gives the real clock back to the tests that follow.
  engine::WallClock::UseSystem();
}

TEST_F(SceneFlowTest, AgainWithoutLivesOpensTheLivesShopOnlyBelowTheCap) {
  Build();
  // The restart object is made by hand and started directly, without a reload. With no lives it
  // opens the shop and leaves the session on the map.
  GameObject* go = GameObject::Create("RestartLevel");
  auto* restart = go->AddComponent<RestartLevel>();
  Progress().SetLivesUnsaved(0);
  restart->StartGame();
  EXPECT_TRUE(Shown("LiveShop"));
  EXPECT_EQ(lm->GameStatus, GameState::Map);
}

TEST_F(SceneFlowTest, AspectCameraFitsTheMapAndTheBoard) {
  engine::Screen::SetResolution(1080, 1920);
  Build();
  GameObject* go = GameObject::Create("Fitter");
  go->AddComponent<AspectCamera>();
  lm->gameStatus(GameState::Map);
  StepFrames(2);
  EXPECT_NEAR(engine::Camera::main()->orthographicSize, 7.111f, 0.001f);
  UseLevel(SmallLevel());
  StartLevel();
  StepFrames(2);
  auto* fit = go->GetComponent<AspectCamera>();
  // The fitter must have measured the board first; the expected size below is worked out from
  // these measured fields.
  EXPECT_GT(fit->fielgWidth, 0);
  EXPECT_NEAR(engine::Camera::main()->orthographicSize,
              AspectCamera::LevelSize(fit->fielgWidth, fit->fieldHeight, 1080, 1920), 1e-4f);
  // Puts back the resolution that other tests expect, since the screen's size outlives this one.
  engine::Screen::SetResolution(540, 960);
}

// "Play again" on the win popup plays the level just won, though the win has moved "OpenLevel" on.
TEST_F(SceneFlowTest, PlayAgainAfterAWinReplaysTheSameLevel) {
  RegisterBareScenes();
  SceneManager::LoadScene(2);
  StepFrames(2);
  UseLevel(SmallLevel(), kScoreGoal, 1);
  StartLevel();
  // Stands for what the win does: the stored level is already 2 while the level played is 1. The
  // replay must go by the level played.
  engine::PlayerPrefs::SetInt("OpenLevel", 2);
  popup_support::Global("MenuComplete")->GetComponent<PopupBase>()->Again();
  ASSERT_TRUE(StepUntil([&] { return lm && lm->GameStatus == GameState::Playing; }, 10));
  EXPECT_EQ(lm->currentLevel, 1);
}

TEST_F(SceneFlowTest, TheMapsHomeButtonLeadsBackToTheMenu) {
  RegisterBareScenes();
  SceneManager::LoadScene(2);
  StepFrames(2);
  std::string why;
  ASSERT_TRUE(ui::Press("MapBar/Bar/Menu", [this] { StepFrames(1); }, why)) << why;
  // The load takes effect in a following frame, so the active scene is read after one more step.
  StepFrames(1);
  EXPECT_EQ(Active(), 1);
}

TEST_F(SceneFlowTest, TheMenuSaysWhoIsSignedIn) {
  Build();
  auto* label = GameObject::Create("SignedIn")->AddComponent<render::Text>();
  auto* signedIn = GameObject::Create("Menu")->AddComponent<SignedInLabel>();
  signedIn->label = label;
  StepFrames(1);
  EXPECT_EQ(label->text, "") << "without the record's holder";
  signedIn->recordStore = lm->cloud;  // as the menu's builder hands it
  StepFrames(1);
  EXPECT_EQ(label->text, "") << "nobody signed in";
  record().UID = "WSLbiMclvmw7p1O4ySew";
  record().UName = "Ada";
  StepFrames(1);
  EXPECT_EQ(label->text, "Signed in as Ada");
  // The id "none" counts as nobody signed in, even though the record still holds the name.
  record().UID = "none";
  StepFrames(1);
  EXPECT_EQ(label->text, "");
}

TEST_F(SceneFlowTest, ALinkNoBrowserOpensIsToldOnScreen) {
  // The message appears on this notice, which has to exist before the link is tried.
  EnsureSaveNotice();
  // An opener that returns false reports that the link could not be opened. It is removed right
  // after the call, so later links do not go through it.
  engine::Application::SetUrlOpener([](const std::string&) { return false; });
  GameObject::Create("Links")->AddComponent<GUIEvents>()->RateUs();
  engine::Application::SetUrlOpener(nullptr);
  StepFrames(1);
  ASSERT_TRUE(SaveNotice::Instance && SaveNotice::Instance->panel->activeSelf());
  EXPECT_NE(SaveNotice::Instance->label->text.find(links::kNoBrowser), std::string::npos);
  // The notice names the page as well as the problem, so the player can still read where the link
  // led.
  EXPECT_NE(SaveNotice::Instance->label->text.find(links::storePage), std::string::npos);
}

TEST_F(SceneFlowTest, TheCounterStopsAtOneHundred) {
  GameObject* go = GameObject::Create("Counter");
  auto* text = go->AddComponent<render::Text>();
  auto* counter = go->AddComponent<timer>();
  counter->increamentTxt = text;
  counter->timetoload = 0.01f;
  StepSeconds(0.05);
  // Counting starts after a short delay: nothing has been added at 0.05 s, something has at 0.15
  // s. The five seconds that follow are more than enough to reach 100, where it must stay.
  EXPECT_EQ(counter->increament, 0);
  StepSeconds(0.1);
  EXPECT_GT(counter->increament, 0);
  StepSeconds(5);
  EXPECT_EQ(counter->increament, 100);
  EXPECT_EQ(text->text, "100");
}

TEST_F(SceneFlowTest, TheMenusBackKeyClosesThePopupOnTopThenAsksBeforeQuitting) {
  GameObject* global = GameObject::Create("CanvasGlobal");
  GameObject* help = GameObject::Create("Tutorial", &global->transform());
  GameObject* quit = GameObject::Create("QUITPANNEL", &global->transform());
  // The quit panel starts hidden, so the help is the open popup for the first press. The second
  // press finds nothing else open and shows the panel.
  quit->SetActive(false);
  auto* back = global->AddComponent<MenuBackKey>();
  back->popups = global;
  back->quitPanel = quit;
  TapKey(engine::KeyCode::Escape);
  EXPECT_FALSE(help->activeSelf());
  EXPECT_FALSE(quit->activeSelf());
  TapKey(engine::KeyCode::Escape);
  EXPECT_TRUE(quit->activeSelf());
  // Showing the panel must not already ask the engine to quit. A third press takes the question
  // back.
  EXPECT_FALSE(engine::Engine::Get().quitRequested());
  TapKey(engine::KeyCode::Escape);
  EXPECT_FALSE(quit->activeSelf());
}

}  // namespace
}  // namespace quince::test
