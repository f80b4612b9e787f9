// The state setter's entry actions, the first frame, preparing a level and the per-frame keys.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "session/SessionFixture.h"
#include "ui/popups/PopupSupport.h"

namespace quince::test {
namespace {
using engine::KeyCode;

TEST_F(SessionTest, FirstFrameEntersMapWithoutRatePrompt) {
  int mapEvents = 0;
  // Subscribed before Build, because the first frame enters Map during Build and a later handler
  // would miss that event.
  LevelManager::OnMapState.Add([&] { ++mapEvents; });
  Build();
  InitScript::Instance->ShowRateEvery = 1;
  EXPECT_EQ(lm->GameStatus, GameState::Map);
  EXPECT_EQ(lm->passLevelCounter, 0);
  EXPECT_TRUE(lm->myenable);
  EXPECT_TRUE(lm->LevelsMap->activeSelf());
  EXPECT_FALSE(lm->Level->activeSelf());
  EXPECT_EQ(mapEvents, 1);
  EXPECT_FALSE(Shown("Rate"));
  EXPECT_EQ(LevelManager::THIS.get(), lm);
}

TEST_F(SessionTest, RatePromptEveryNthLevelStartUntilRated) {
  Build();
  UseLevel(SmallLevel());
  InitScript::Instance->ShowRateEvery = 3;
  // Each entry into PrepareGame counts as one level start, and the return to Map is where the
  // prompt is decided. With an interval of 3, starts 1 and 2 show nothing and start 3 opens it.
  for (int start = 1; start <= 3; ++start) {
    lm->gameStatus(GameState::PrepareGame);
    lm->gameStatus(GameState::Map);
    EXPECT_EQ(Shown("Rate"), start == 3) << "after " << start << " level starts";
  }
  // The popup opened by the third start must be closed first, or the final check would find it
  // still showing. The loop then runs to start 6, the next multiple of 3, where only the rated
  // flag holds the prompt back.
  popup_support::Global("Rate")->SetActive(false);
  record().URated = "1";
  for (int start = 4; start <= 6; ++start) {
    lm->gameStatus(GameState::PrepareGame);
    lm->gameStatus(GameState::Map);
  }
  EXPECT_FALSE(Shown("Rate"));
}

TEST_F(SessionTest, PendingLevelRequestSkipsTheMapOnce) {
  Build(false);
  UseLevel(SmallLevel());
  int mapEvents = 0;
  // Subscribed after Build, so the Map entry of the first frame is not counted and the expected
  // number is 0.
  LevelManager::OnMapState.Add([&] { ++mapEvents; });
  record().UOpenedLevelTest = "1";
  // Entering Map uses up the request: the flag goes back to "0" and the state moves on to
  // PrepareGame within the same call, before the map event is raised. Without the reset, every
  // later visit to the map would start the level again.
  lm->gameStatus(GameState::Map);
  EXPECT_EQ(lm->GameStatus, GameState::PrepareGame);
  EXPECT_EQ(record().UOpenedLevelTest, "0");
  EXPECT_EQ(mapEvents, 0);
  // Saved, since the holder is not in test mode.
  auto saved = engine::ReadFile(dataDir / "myFile.txt");
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find("\"UOpenedLevelTest\":\"0\""), std::string::npos);
}

TEST_F(SessionTest, EntryActionsOfTheEndStates) {
  Build();
  int lost = 0, offers = 0, failures = 0;
  LevelManager::OnLose.Add([&] { ++lost; });
  lm->events.OutOfMoves.Add([&] { ++offers; });
  lm->events.LevelLost.Add([&] { ++failures; });
  // The session tells its events; the scene's flow opens the popups.
  lm->gameStatus(GameState::PreFailed);
  EXPECT_EQ(offers, 1);
  EXPECT_TRUE(Shown("PreFailed"));
  // One entry does two things: it raises LevelLost, which leads to the failure popup, and it
  // raises the static OnLose. Both are counted separately because different listeners depend on
  // them.
  lm->gameStatus(GameState::GameOver);
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(Shown("MenuFailed"));
  EXPECT_EQ(lost, 1);
  lm->gameStatus(GameState::Pause);
  // Pausing works through the engine's time scale, so entering Playing has to put it back to 1 or
  // scaled time would stay frozen.
  EXPECT_EQ(engine::Time::timeScale(), 0);
  lm->gameStatus(GameState::Playing);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // No guard: entering a state again repeats its actions.
  lm->gameStatus(GameState::GameOver);
  EXPECT_EQ(lost, 2);
}

TEST_F(SessionTest, PreparationResetsAndOpensThePrePlayBanner) {
  Build();
  // The first digit of a cell carries the jelly: each 21 holds one layer and the 51 holds two, so
  // the level has 1 + 1 + 2 = 4 layers to count.
  UseLevel(SmallLevel("0/20", "11 21 21 11 11\n11 51 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n"));
  LevelManager::Score = 900;
  lm->stars = 2;
  lm->moveID = 7;
  lm->view.star1Anim->SetActive(true);
  StartLevel();
  SetStock(BoostType::Bomb, 2);
  StepFrames(1);
  // Activating only selects the boost; the stock of 2 is untouched until it is used. That lets the
  // preparation below drop the selection without giving anything back.
  InPlayButton(BoostType::Bomb)->ActivateBoost();
  ASSERT_EQ(lm->ActiveBoostType(), BoostType::Bomb);
  int entered = 0;
  LevelManager::OnEnterGame.Add([&] { ++entered; });

  // The checks that follow run without stepping a frame, so all of this has to happen inside the
  // setter call itself.
  lm->gameStatus(GameState::PrepareGame);
  EXPECT_EQ(LevelManager::Score, 0);
  EXPECT_EQ(lm->stars, 0);
  EXPECT_EQ(lm->moveID, 0);
  EXPECT_FALSE(lm->view.star1Anim->activeSelf());
  EXPECT_EQ(lm->ActiveBoostType(), BoostType::None);
  EXPECT_EQ(Progress().BoostStock(BoostType::Bomb), 2) << "cleared, not spent";
  EXPECT_EQ(lm->TargetBlocks(), 4);  // two single jellies and one double
  // StartLevel made the first preparation and the call above the second. This counter is not reset
  // with the score, as the rate prompt depends on it.
  EXPECT_EQ(lm->passLevelCounter, 2);
  EXPECT_FALSE(lm->myenable);
  EXPECT_TRUE(Shown("PrePlay"));
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(InPlayButton(BoostType::ExtraMoves)->gameObject()->activeSelf());
  EXPECT_FALSE(InPlayButton(BoostType::ExtraTime)->gameObject()->activeSelf());

  // The banner closes itself and starts the level; the slide-in ends in Playing.
  int loaded = 0;
  // Added after the banner has opened, so only the loads from its closing onwards are counted.
  LevelManager::OnLevelLoaded.Add([&] { ++loaded; });
  ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::WaitForPopup; }, 3));
  EXPECT_FALSE(Shown("PrePlay"));
  EXPECT_EQ(loaded, 3);  // the entry action, and twice by the board's regeneration
  EXPECT_NE(lm->board->GetSquare(0, 0), nullptr);
  ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::Playing; }, 3));
}

TEST_F(SessionTest, TimedLevelShowsTheExtraTimeButton) {
  Build();
  // The first number of the limit picks its kind, 1 for time and 0 for moves, and the second is
  // the amount. The kind decides which of the two extra buttons is shown.
  UseLevel(SmallLevel("1/60"));
  lm->gameStatus(GameState::PrepareGame);
  EXPECT_FALSE(InPlayButton(BoostType::ExtraMoves)->gameObject()->activeSelf());
  EXPECT_TRUE(InPlayButton(BoostType::ExtraTime)->gameObject()->activeSelf());
}

TEST_F(SessionTest, UnplayableLevelGoesBackToTheMapWithTheReason) {
  Build();
  // The last line cannot be read as level data, so loading fails. The setter then falls back to
  // Map within the same call, and levelLoadError keeps the reason.
  UseLevel("MODE 0\nSIZE 5/5\nLIMIT 0/20\nbroken line\n");
  lm->gameStatus(GameState::PrepareGame);
  EXPECT_EQ(lm->GameStatus, GameState::Map);
  EXPECT_FALSE(Shown("PrePlay"));
  ASSERT_TRUE(lm->levelLoadError);
  EXPECT_TRUE(LogContains("was not started"));
}

TEST_F(SessionTest, EscapeAsksOnTheMapAndPausesOnlyDuringPlay) {
  Build();
  UseLevel(SmallLevel());
  lm->gameStatus(GameState::PrepareGame);
  ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::WaitForPopup; }, 3));
  // While the level slides in, the state is WaitForPopup and the key does nothing; the same key
  // opens the pause popup once Playing is reached.
  TapKey(KeyCode::Escape);
  EXPECT_FALSE(Shown("MenuPause"));
  ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::Playing; }, 3));
  TapKey(KeyCode::Escape);
  EXPECT_TRUE(Shown("MenuPause"));
  // The pause popup pauses the game once it has shown.
  ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::Pause; }, 2)) << StateName();
  // A second press while paused must not fall through to quitting, which belongs to the map alone.
  TapKey(KeyCode::Escape);
  EXPECT_FALSE(engine::Engine::Get().quitRequested());
  // Back on the map with no popup left open (with one open, the key is the popup's).
  popup_support::Global("MenuPause")->SetActive(false);
  lm->gameStatus(GameState::Map);
  TapKey(KeyCode::Escape);
  EXPECT_TRUE(Shown("QuitPanel")) << "the map asks before the game quits";
  EXPECT_FALSE(engine::Engine::Get().quitRequested());
}

TEST_F(SessionTest, DeveloperKeysSetTheLimitAndStartTheCompletion) {
  Build();
  UseLevel(SmallLevel());
  StartLevel();
  TapKey(KeyCode::L);
  // The level starts with 20 moves, so 1 can only come from the key.
  EXPECT_EQ(lm->Limit, 1);
  TapKey(KeyCode::W);
  EXPECT_EQ(lm->GameStatus, GameState::PreWinAnimations);
}

TEST_F(SessionTest, PressOnACagedPieceStartsNoDrag) {
  Build();
  // The second digit of a cell holds the obstacle: the 3 in the first cell puts a cage on its
  // piece, and its neighbours are free.
  UseLevel(SmallLevel("0/20", "13 11 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n"));
  StartLevel();
  int presses = 0;
  LevelManager::OnStartPlay.Add([&] { ++presses; });
  PointerDown(ScreenOf(0, 0));
  EXPECT_NE(lm->swapInput->Held(), lm->board->GetSquare(0, 0)->item.get());
  PointerUp(ScreenOf(0, 0));
  PointerDown(ScreenOf(1, 0));
  EXPECT_EQ(lm->swapInput->Held(), lm->board->GetSquare(1, 0)->item.get());
  PointerUp(ScreenOf(1, 0));
  // Releasing the pointer ends the hold, so the piece is no longer reported even though no swap
  // was made.
  EXPECT_NE(lm->swapInput->Held(), lm->board->GetSquare(1, 0)->item.get());
  // The press on the caged piece raises OnStartPlay too; the cage stops the drag, not the event.
  EXPECT_EQ(presses, 2);
}

}  // namespace
}  // namespace quince::test
