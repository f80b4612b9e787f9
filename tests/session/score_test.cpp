// Score with its marks and floating numbers, goal counting with the flights and the clock of timed
// levels, in the scene (the decision step itself: plain_session_test.cpp).
#include <gtest/gtest.h>

#include "board/JellyLayer.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/render/Graphic.h"
#include "session/SessionFixture.h"

namespace quince::test {
namespace {
using engine::GameObject;

TEST_F(SessionTest, ScoreRaisesStarsOnceAndNeverLowersThem) {
  Build(true, true);
  UseLevel(SmallLevel());
  StartLevel();
  // Crossing two thresholds in one gain: two stars, two star sounds, both marks.
  lm->PopupScore(250, {0, 0, 0}, 0);
  EXPECT_EQ(LevelManager::Score, 250);
  EXPECT_EQ(lm->stars, 2);
  EXPECT_EQ(Plays(&SoundBase::getStarIngr), 2);
  EXPECT_TRUE(lm->view.star1Anim->activeSelf());
  EXPECT_TRUE(lm->view.star2Anim->activeSelf());
  EXPECT_FALSE(lm->view.star3Anim->activeSelf());
  EXPECT_FLOAT_EQ(lm->barFraction, 250.0f / 300.0f);
  // A mark already shown plays no second sound.
  lm->PopupScore(10, {0, 0, 0}, 0);
  EXPECT_EQ(Plays(&SoundBase::getStarIngr), 2);
  lm->PopupScore(40, {0, 0, 0}, 0);
  EXPECT_EQ(lm->stars, 3);
  EXPECT_EQ(Plays(&SoundBase::getStarIngr), 3);
  // The score goal follows the total.
  EXPECT_EQ(lm->targetObject[0].countCollected, 300);
  EXPECT_TRUE(lm->targetObject[0].Done());
}

TEST_F(SessionTest, FloatingNumberOnlyWhenAsked) {
  Build();
  UseLevel(SmallLevel());
  StartLevel();
  auto numbers = [] {
    int n = 0;
    for (render::Text* t : engine::FindObjectsOfType<render::Text>())
      if (t->gameObject()->name() == "PopupScore" && !t->gameObject()->destroyPending()) ++n;
    return n;
  };
  lm->view.showPopupScores = false;
  lm->PopupScore(10, {0, 0, 0}, 1);
  EXPECT_EQ(numbers(), 0);
  EXPECT_EQ(LevelManager::Score, 10);
  lm->view.showPopupScores = true;
  lm->PopupScore(10, {1, 2, 0}, 2);
  ASSERT_EQ(numbers(), 1);
  render::Text* text = nullptr;
  for (render::Text* t : engine::FindObjectsOfType<render::Text>())
    if (t->gameObject()->name() == "PopupScore") text = t;
  EXPECT_EQ(text->text, "10");
  EXPECT_EQ(text->color, lm->view.scoresColors[2]);
  // A colour beyond the arrays keeps the template's colour.
  lm->PopupScore(10, {1, 2, 0}, 99);
  StepSeconds(0.35);
  EXPECT_EQ(numbers(), 0) << "gone after 0.3 seconds";
}

TEST_F(SessionTest, EachGoalCountsARemovedPieceOnceAndGetsItsOwnFlight) {
  Build();
  UseLevel(SmallLevel(), R"({"targets":[{"type":"COLLECT","color":2,"targetCount":3},
                                        {"type":"COLLECT","color":2,"targetCount":5},
                                        {"type":"COLLECT","color":3,"targetCount":5}]})");
  StartLevel();
  Item* piece = lm->board->GetSquare(2, 2)->item.get();
  piece->SetColor(2);
  lm->CheckCollectedTarget(piece->gameObject());
  EXPECT_EQ(lm->targetObject[0].countCollected, 1);
  EXPECT_EQ(lm->targetObject[1].countCollected, 1);
  EXPECT_EQ(lm->targetObject[2].countCollected, 0);
  int flights = 0;
  for (const auto& obj : engine::Engine::Get().objects())
    if (obj && obj->name() == "collected") ++flights;
  EXPECT_EQ(flights, 2);
  EXPECT_TRUE(lm->ingredientFly);
  // An object that is neither piece nor cell counts for nothing.
  lm->CheckCollectedTarget(GameObject::Create("stray"));
  EXPECT_EQ(lm->targetObject[0].countCollected, 1);
  // A met goal takes no more.
  lm->CheckCollectedTarget(piece->gameObject());
  lm->CheckCollectedTarget(piece->gameObject());
  lm->CheckCollectedTarget(piece->gameObject());
  EXPECT_EQ(lm->targetObject[0].countCollected, 3);
  EXPECT_EQ(lm->targetObject[1].countCollected, 4);
  // Each flight lasts at most 0.5 / 0.4 seconds; the shared flag drops with the first to land.
  StepSeconds(1.3);
  EXPECT_FALSE(lm->ingredientFly);
  for (const auto& obj : engine::Engine::Get().objects())
    EXPECT_FALSE(obj && obj->name() == "collected" && !obj->destroyPending());
}

TEST_F(SessionTest, JellyGoalCountsEachLayerOnce) {
  Build();
  UseLevel(SmallLevel("0/20", "51 21 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n11 11 11 11 11\n"),
           R"({"targets":[{"type":"BLOCKS","targetCount":3}]})");
  StartLevel();
  ASSERT_EQ(lm->TargetBlocks(), 3);
  lm->board->GetSquare(0, 0)->DestroyBlock();
  EXPECT_EQ(lm->targetObject[0].countCollected, 1);
  EXPECT_EQ(lm->TargetBlocks(), 2);
  EXPECT_EQ(LevelManager::Score, lm->scoreForBlock);
  lm->board->GetSquare(0, 0)->DestroyBlock();
  lm->board->GetSquare(1, 0)->DestroyBlock();
  lm->board->GetSquare(1, 0)->DestroyBlock();  // no layer left: nothing counts
  EXPECT_EQ(lm->targetObject[0].countCollected, 3);
  EXPECT_EQ(lm->TargetBlocks(), 0);
}

TEST_F(SessionTest, ClockTicksOnlyWhilePlayingAndStandsStillInPause) {
  Build();
  // The part before the slash is the kind of limit, 1 for time and 0 for moves, and the part after
  // it is the amount, here 30 seconds.
  UseLevel(SmallLevel("1/30"));
  lm->gameStatus(GameState::PrepareGame);
  ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::WaitForPopup; }, 3));
  // The one-second slide-in passes without a tick; the first tick comes within a second of play.
  ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::Playing; }, 3));
  EXPECT_EQ(lm->Limit, 30);
  StepSeconds(1.0);
  EXPECT_EQ(lm->Limit, 29);
  lm->gameStatus(GameState::Pause);
  StepSeconds(10);  // real seconds at time scale 0
  EXPECT_EQ(lm->Limit, 29);
  lm->gameStatus(GameState::Playing);
  StepSeconds(5.0);
  // 29 - 5 = 24, so the ten seconds spent in Pause are not caught up afterwards.
  EXPECT_EQ(lm->Limit, 24);
  // A second preparation leaves exactly one clock running.
  lm->gameStatus(GameState::PrepareGame);
  ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::Playing; }, 5));
  // The limit is read at this point and compared after three seconds. A leftover second clock
  // would take six.
  const int at = lm->Limit;
  StepSeconds(3.0);
  EXPECT_EQ(lm->Limit, at - 3);
}

TEST_F(SessionTest, ClockRunsOutIntoTheOffer) {
  Build();
  UseLevel(SmallLevel("1/2"), R"({"targets":[{"type":"SCORE","targetCount":100}]})");
  StartLevel();
  ASSERT_TRUE(StepUntil([&] { return lm->GameStatus == GameState::PreFailed; }, 4)) << StateName();
  EXPECT_EQ(lm->Limit, 0);
  EXPECT_TRUE(Shown("PreFailed"));
}

}  // namespace
}  // namespace quince::test
