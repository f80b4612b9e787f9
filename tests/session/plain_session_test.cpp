// The plain session on its own, without a scene: state setter, score and stars, the decision step,
// moves, the clock and the offer.
#include <gtest/gtest.h>

#include <vector>

#include "session/PlainSession.h"
#include "support/CaseName.h"

namespace quince::test {
namespace {

using Goal = PlainSession::TargetObject;

// Leaving out the third argument gives a goal with nothing collected yet; passing the same number
// twice, as in MakeGoal(type, 1, 1), gives one that is already met.
Goal MakeGoal(Target type, int count, int collected = 0) {
  Goal g;
  g.type = type;
  g.targetCount = count;
  g.countCollected = collected;
  return g;
}

// Stars 100/200/300, 20 moves, the states it enters noted.
class PlainSessionTest : public ::testing::Test {
 protected:
  // Score is static, so it outlives each session object. It is zeroed here and again in the
  // destructor, otherwise points from one test would count towards the stars and goals of the
  // next.
  PlainSessionTest() {
    PlainSession::Score = 0;
    s.star1 = 100, s.star2 = 200, s.star3 = 300;
    s.Limit = 20;
    // The session reports a state through this callback. Tests that compare the list therefore see
    // the order and the repeats, not just the final GameStatus.
    s.entered = [this](GameState v) { entered.push_back(v); };
  }
  ~PlainSessionTest() override { PlainSession::Score = 0; }
  PlainSession s;
  std::vector<GameState> entered;
};

TEST_F(PlainSessionTest, SetterHandsEveryStateOnAgainAndAgain) {
  // An entry action may set the next state from inside; each setting is handed on, repeats included.
  s.entered = [this](GameState v) {
    entered.push_back(v);
    // The nested call happens while the outer setting of Map is still running. The size check
    // limits it to the first state reported: Map makes the list one long, and PrepareGame is then
    // set from inside.
    if (v == GameState::Map && entered.size() == 1) s.gameStatus(GameState::PrepareGame);
  };
  s.gameStatus(GameState::Map);
  // The inner setting has to survive the return of the outer one. A setter that stored its state
  // after calling the hook would put Map back here.
  EXPECT_EQ(s.GameStatus, GameState::PrepareGame);
  s.gameStatus(GameState::PrepareGame);
  EXPECT_EQ(entered, (std::vector{GameState::Map, GameState::PrepareGame, GameState::PrepareGame}));
}

TEST_F(PlainSessionTest, StateNamesAndNumbersAsLoggedAndSaved) {
  EXPECT_STREQ(GameStateName(GameState::Map), "Map");
  EXPECT_STREQ(GameStateName(GameState::PreWinAnimations), "PreWinAnimations");
  EXPECT_STREQ(GameStateName(GameState::RegenLevel), "RegenLevel");
  // The number is checked as well as the names, so renumbering this state fails here even if its
  // name stays the same.
  EXPECT_EQ(static_cast<int>(GameState::PreFailed), 14);
  EXPECT_STREQ(GameStateName(static_cast<GameState>(3)), "?") << "a number no state has";
}

TEST_F(PlainSessionTest, ScoreMovesBarStarsAndTheScoreGoal) {
  // The score goals stand behind a collect goal, so the right one has to be found by type, not by
  // position. The second score goal would be met by the same points, which shows that it is left
  // alone.
  s.targetObject = {MakeGoal(Target::COLLECT, 3), MakeGoal(Target::SCORE, 300), MakeGoal(Target::SCORE, 50)};
  // Two thresholds crossed in one gain give two stars.
  s.AddScore(250);
  EXPECT_EQ(PlainSession::Score, 250);
  EXPECT_EQ(s.stars, 2);
  // The bar is the total divided by star3: 250 of 300 first, then 300 of 300. Reaching a threshold
  // exactly is enough, as the third star at 300 shows.
  EXPECT_FLOAT_EQ(s.barFraction, 250.0f / 300.0f);
  s.AddScore(50);
  EXPECT_EQ(s.stars, 3);
  EXPECT_FLOAT_EQ(s.barFraction, 1.0f);
  // Only the first score goal follows the total; the other goals are not offered it.
  EXPECT_EQ(s.targetObject[1].countCollected, 300);
  EXPECT_TRUE(s.targetObject[1].Done());
  EXPECT_EQ(s.targetObject[2].countCollected, 0);
  EXPECT_EQ(s.targetObject[0].countCollected, 0);
}

// One row of the decision table. The text in what serves both as the failure message and, through
// CaseName, as the test's name. limitAfter is separate from limit because a negative limit is
// corrected by the decision.
struct DecisionCase {
  const char* what;
  int limit;
  bool goalsDone;
  int score;
  GameState expected;
  int limitAfter;
};

class DecisionTest : public PlainSessionTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(DecisionTest, DecidesWinLossOrGoOn) {
  const DecisionCase& c = GetParam();
  s.targetObject = {MakeGoal(Target::COLLECT, 1, c.goalsDone ? 1 : 0)};
  // The state is written straight to the field instead of through gameStatus, so the list of
  // entered states stays empty and holds only what CheckWinLose sets.
  s.GameStatus = GameState::Playing;
  PlainSession::Score = c.score;
  s.Limit = c.limit;
  s.CheckWinLose();
  EXPECT_EQ(s.GameStatus, c.expected) << c.what;
  EXPECT_EQ(s.Limit, c.limitAfter) << c.what;
  // Going on must not set Playing again, since every setting would repeat the entry actions. A
  // decision sets its state exactly once.
  EXPECT_EQ(entered.size(), c.expected == GameState::Playing ? 0u : 1u) << c.what;
}

// With moves left, met goals win even at 50 points, below star1. With the limit used up, star1
// counts too: 99 points leave the state at Playing and 100 win, so the boundary is inclusive.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecisionTest,
    ::testing::Values(DecisionCase{"moves left, goal open", 3, false, 500, GameState::Playing, 3},
                      DecisionCase{"moves left, goals met, below star1", 3, true, 50, GameState::PreWinAnimations, 3},
                      DecisionCase{"limit used up, goal open", 0, false, 500, GameState::PreFailed, 0},
                      DecisionCase{"limit below zero is put back to 0", -2, false, 500, GameState::PreFailed, 0},
                      DecisionCase{"limit used up, goals met, below star1", 0, true, 99, GameState::Playing, 0},
                      DecisionCase{"limit used up, goals met, star1 reached", 0, true, 100, GameState::PreWinAnimations,
                                   0}),
    [](const ::testing::TestParamInfo<DecisionCase>& p) { return CaseName(p.param.what); });

// The goal list is left empty, with 20 moves and no points. A check over an empty list passes, so
// the first decision already wins.
TEST_F(PlainSessionTest, NoGoalsCountsAsAllDone) {
  s.GameStatus = GameState::Playing;
  s.CheckWinLose();
  EXPECT_EQ(s.GameStatus, GameState::PreWinAnimations);
}

TEST_F(PlainSessionTest, MovesAndClockCountTheirOwnLimitOnly) {
  s.CountMove();
  EXPECT_EQ(s.Limit, 19);
  EXPECT_EQ(s.moveID, 1);
  EXPECT_FALSE(s.TickClock()) << "a move-limited level has no clock";
  s.limitType = LIMIT::TIME;
  s.Limit = 30;
  // moveID counts swaps under both kinds of limit, while Limit drops only when it stands for
  // moves.
  s.CountMove();
  EXPECT_EQ(s.Limit, 30) << "a swap costs no second";
  EXPECT_EQ(s.moveID, 2);
  // The clock counts only while playing.
  for (GameState state : {GameState::Pause, GameState::PreWinAnimations, GameState::PreFailed, GameState::Map}) {
    s.GameStatus = state;
    EXPECT_FALSE(s.TickClock()) << GameStateName(state);
  }
  s.GameStatus = GameState::Playing;
  EXPECT_TRUE(s.TickClock());
  EXPECT_EQ(s.Limit, 29);
}

TEST_F(PlainSessionTest, TakingTheOfferAddsMovesOrSecondsAndPlaysOn) {
  s.Limit = 0;
  s.GameStatus = GameState::PreFailed;
  s.ContinueAfterOffer();
  EXPECT_EQ(s.Limit, 5);
  EXPECT_EQ(s.GameStatus, GameState::Playing);
  s.limitType = LIMIT::TIME;
  s.Limit = 0;
  // The second offer is taken from Playing, not from PreFailed, and still sets Playing again,
  // which is why the list below holds it twice. The amount depends on limitType: 5 moves or 30
  // seconds.
  s.ContinueAfterOffer();
  EXPECT_EQ(s.Limit, 30);
  EXPECT_EQ(entered, (std::vector{GameState::Playing, GameState::Playing}));
}

}  // namespace
}  // namespace quince::test
