// The possible-move search, the hint and its timing, and the reshuffle of a board without moves.
#include <gtest/gtest.h>

#include <utility>

#include "match/MatchSound.h"
#include "platform/engine/Time.h"
#include "support/BoardHarness.h"

namespace quince::test {
namespace {

using engine::GameObject;
using engine::Time;

class HintTest : public BoardTest {
 protected:
  // True while some piece plays its hint nod.
  bool Nodding() const {
    for (Item* p : lm->board->Items())
      if (p && p->anim && p->anim->currentStateName() == "tip") return true;
    return false;
  }
  // Game times at which a nod starts, within the next `seconds`.
  std::vector<double> NodStarts(double seconds) {
    std::vector<double> starts;
    bool was = Nodding();
    const double end = Time::time() + seconds;
    while (Time::time() < end) {
      StepFrames(1);
      const bool now = Nodding();
      if (now && !was) starts.push_back(Time::time());
      was = now;
    }
    return starts;
  }
};

struct Scan {
  const char* name;
  const char* picture;
  std::vector<std::pair<int, int>> pieces;  // mover first; empty: no move on the board
};

class PossibleMove : public HintTest, public ::testing::WithParamInterface<Scan> {};

TEST_P(PossibleMove, FindsTheFirstSwapThatMakesALine) {
  Build(GetParam().picture);
  const bool found = ai->FindPossibleMove();
  ASSERT_EQ(found, !GetParam().pieces.empty());
  ASSERT_EQ(ai->nextMoveItems.size(), GetParam().pieces.size());
  for (std::size_t i = 0; i < GetParam().pieces.size(); ++i) {
    const auto [c, r] = GetParam().pieces[i];
    EXPECT_EQ(ai->nextMoveItems[i].get(), PieceAt(c, r)) << "piece " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PossibleMove,
    ::testing::Values(
        Scan{"MoverBelowFinishesARow", "R R G\nB O R\nY P B", {{2, 1}, {1, 0}, {0, 0}}},
        Scan{"AlongTheRow", "R G R R\nB O Y P", {{0, 0}, {2, 0}, {3, 0}}},
        // Pattern 12 down to the second-to-last row: the bottom piece moves up.
        Scan{"UpFromTheBottomRow", "G\nG\nR\nG", {{0, 3}, {0, 1}, {0, 0}}},
        // Target in the middle: three matching neighbours, the odd one out moves.
        Scan{"TargetInTheMiddle", "B R Y O\nR G R P\nO Y B Y", {{1, 0}, {0, 1}, {2, 1}}},
        Scan{"CagedMoverCannotMove", "B wR Y O\nR G R P\nO Y B Y", {}},
        Scan{"FourMatchingNeighboursAreNoMove", "Y R Y\nR G R\nY R Y", {}}),
    [](const ::testing::TestParamInfo<Scan>& p) { return std::string(p.param.name); });

TEST_F(HintTest, FirstHintAfterEightSecondsThenEverySeventeen) {
  BoardOptions o;
  o.hints = true;
  Build("R G R R\nB O Y P\nY P B O", o);
  const double t0 = Time::time();
  const auto starts = NodStarts(27);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_NEAR(starts[0] - t0, 1 + 7, 0.1);
  EXPECT_NEAR(starts[1] - starts[0], 12 + 1 + 4, 0.1);
}

TEST_F(HintTest, AMoveWhileTheHintWaitsCancelsIt) {
  BoardOptions o;
  o.hints = true;
  o.colorLimit = 5;
  Build(R"(
    R G R R B
    B O Y P G
    Y P B O R
    O B G O P
    G Y O B O
  )", o);
  const double t0 = Time::time();
  StepGame(3);
  // A move away from the hinted pieces, which stay on the board.
  Swap(3, 3, Dir::Down);
  EXPECT_TRUE(NodStarts(t0 + 12 - Time::time()).empty());
  // A fresh search after the stale hint is dropped finds a move on the new board.
  EXPECT_FALSE(NodStarts(t0 + 16 - Time::time()).empty());
}

TEST_F(HintTest, BoardWithoutMovesIsRegeneratedKeepingSpecialPieces) {
  BoardOptions o;
  o.hints = true;
  Build(R"(
    Y R Y Bh
    R G R I
    Y R Y O
  )", o);
  const double t0 = Time::time();
  engine::Ref<Item> plain(PieceAt(1, 1));
  engine::Ref<Item> striped(PieceAt(3, 0));
  engine::Ref<Item> ingredient(PieceAt(3, 1));
  StepGame(1.05);
  EXPECT_EQ(lm->GameStatus, GameState::RegenLevel);
  EXPECT_EQ(match_sound::RequestCount("noMatch"), 1);
  GameObject* banner = canvas->transform().Find("NoMoreMatches")->gameObject();
  EXPECT_TRUE(banner->activeSelf());
  // The plain pieces fade out without effects; half a second later new ones stand in their cells.
  StepGame(t0 + 2.05 - Time::time());
  EXPECT_EQ(PieceAt(1, 1), nullptr);
  EXPECT_EQ(match_sound::RequestCount("destroy"), 0);
  StepGame(0.6);
  EXPECT_EQ(lm->GameStatus, GameState::Playing);
  EXPECT_FALSE(lm->DragBlocked());
  EXPECT_NE(PieceAt(1, 1), nullptr);
  EXPECT_EQ(PieceAt(3, 0), striped.get());
  EXPECT_EQ(PieceAt(3, 1), ingredient.get());
  EXPECT_TRUE(lm->cascade->GetMatches().empty()) << Picture();
  StepGame(1.0);
  EXPECT_FALSE(plain) << "gone after fading for a second";
  EXPECT_FALSE(banner->activeSelf()) << "the banner hides itself";
}

TEST_F(HintTest, LevelStartsOnABoardWithoutLines) {
  ASSERT_TRUE(PlayLevel(1, false));
  EXPECT_TRUE(lm->cascade->GetMatches().empty());
  EXPECT_EQ(CountKind(ItemsTypes::NONE), 81);
}

}  // namespace
}  // namespace quince::test

namespace quince::test {
namespace {

TEST_F(HintTest, RegenerationRecoloursPlainPiecesOfALineAndLeavesSpecialOnesAlone) {
  Build("Rh R R\nG B Y\nB O G");
  Item* striped = PieceAt(0, 0);
  lm->StartCoroutine(lm->cascade->RegenMatches(false));
  StepGame(0.2);
  EXPECT_TRUE(lm->cascade->GetMatches().empty()) << Picture();
  EXPECT_EQ(TokenAt(0, 0), "Rh");
  EXPECT_EQ(striped->sprite(), striped->stripedItems[0].horizontal);
}

}  // namespace
}  // namespace quince::test
