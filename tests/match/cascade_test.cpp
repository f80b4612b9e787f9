// The cascade: its timing, chains and praise, ingredients leaving the board, gravity through holes
// and under blocks, diagonal slides, recolouring of refills and the thriving spread.
#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "support/BoardHarness.h"

namespace quince::test {
namespace {

using engine::GameObject;
using engine::Time;
using engine::Vec3;

class CascadeTest : public BoardTest {
 protected:
  bool PraiseShown() const {
    for (const auto& w : lm->view.gratzWords)
      if (w && w->activeSelf()) return true;
    return false;
  }
  int CountType(SquareTypes t) const {
    int n = 0;
    for (int r = 0; r < lm->maxRows; ++r)
      for (int c = 0; c < lm->maxCols; ++c) n += CellAt(c, r)->type == t;
    return n;
  }
  bool NoEmptyCells() const { return Picture().find('.') == std::string::npos; }
};

TEST_F(CascadeTest, OneRunTakesItsWaitsAndEndsWithEveryPieceOnItsCell) {
  Build(R"(
    R G R R
    G B Y B
    Y P B P
  )");
  const double start = Time::time();
  Swap(0, 0, Dir::Right);
  ASSERT_TRUE(Settle());
  // Slide 0.2, then 0.1 + the destroy animation + 0.2 + 0.2 + 0.1 and the falls.
  EXPECT_GE(Time::time() - start, 0.2 + 0.1 + 0.25 + 0.2 + 0.2 + 0.1);
  EXPECT_FALSE(lm->DragBlocked());
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      Item* p = PieceAt(c, r);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->transform().position(), CellPosition(c, r) - Vec3(0, 0, 0.2f)) << c << "," << r;
    }
}

// Column 0's run drops three pieces that finish row 3; clearing that drops column 1 onto a run.
struct Chain {
  const char* name;
  const char* picture;
  bool praise;
};

class CascadeChain : public CascadeTest, public ::testing::WithParamInterface<Chain> {};

TEST_P(CascadeChain, PraiseAfterThreeClearingSteps) {
  Build(GetParam().picture);
  StartCascade();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(PraiseShown(), GetParam().praise) << Picture();
}

INSTANTIATE_TEST_SUITE_P(Cases, CascadeChain,
                         ::testing::Values(Chain{"ThreeSteps", "G O R\nB P B\nO Y O\nR G G\nR Y P\nR Y B", true},
                                           Chain{"TwoSteps", "G O R\nB P B\nO R O\nR G G\nR Y P\nR Y B", false}),
                         [](const ::testing::TestParamInfo<Chain>& p) { return std::string(p.param.name); });

TEST_F(CascadeTest, IngredientReachingTheBottomLeavesAndCounts) {
  BoardOptions o;
  o.mode = Target::INGREDIENT;
  o.goals = {Goal(Target::INGREDIENT, 1), Goal(Target::SCORE, 1000000000)};
  Build(R"(
    R G B
    I O P
    Y Y Y
  )", o);
  StartCascade();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(CountKind(ItemsTypes::INGREDIENT), 0);
  EXPECT_EQ(lm->targetObject[0].countCollected, 1);
  EXPECT_GE(Score(), 4 * 10);
}

TEST_F(CascadeTest, PiecesFallThroughHolesInOneGo) {
  Build(R"(
    R G B
    # O Y
    # P O
    . Y G
  )");
  Item* red = PieceAt(0, 0);
  StartCascade();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(PieceAt(0, 3), red);
  EXPECT_NE(PieceAt(0, 0), nullptr) << "refilled from the top";
  EXPECT_EQ(red->transform().position(), CellPosition(0, 3) - Vec3(0, 0, 0.2f));
}

TEST_F(CascadeTest, CellsUnderABlockFillOnlyByDiagonalSlidesDownRightFirst) {
  Build(R"(
    G S B
    O . Y
    P . R
  )");
  Item* orange = PieceAt(0, 1);
  StartCascade();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(NoEmptyCells()) << Picture();
  EXPECT_EQ(PieceAt(1, 2), orange) << "the left neighbour slid down-right before the right one slid down-left";
  EXPECT_EQ(TokenAt(1, 0), "S");
}

TEST_F(CascadeTest, UndestroyableBlockShadowsItsColumnToo) {
  Build(R"(
    G U B
    O . Y
  )");
  StartCascade();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(NoEmptyCells()) << Picture();
  EXPECT_EQ(TokenAt(1, 0), "U");
}

struct Refill {
  const char* name;
  int newPieces;  // of the three reds in row 0, counted from the left
  bool recoloured;
};

class RefillRecolour : public CascadeTest, public ::testing::WithParamInterface<Refill> {};

TEST_P(RefillRecolour, OnlyRunsOfNewPiecesAreRecoloured) {
  Build(R"(
    R R R
    G B Y
    B O G
  )");
  for (int c = 0; c < GetParam().newPieces; ++c) PieceAt(c, 0)->justCreatedItem = true;
  lm->StartCoroutine(lm->cascade->RegenMatches(true));
  StepGame(0.1);
  const bool stillRed = TokenAt(0, 0) == "R" && TokenAt(1, 0) == "R" && TokenAt(2, 0) == "R";
  EXPECT_EQ(!stillRed, GetParam().recoloured) << Picture();
  EXPECT_FALSE(lm->cascade->onlyFalling);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefillRecolour,
                         ::testing::Values(Refill{"AllNew", 3, true}, Refill{"NewWithOld", 2, false}),
                         [](const ::testing::TestParamInfo<Refill>& p) { return std::string(p.param.name); });

struct Spread {
  const char* name;
  const char* picture;
  int thrivingAfter;
};

class ThrivingSpread : public CascadeTest, public ::testing::WithParamInterface<Spread> {};

TEST_P(ThrivingSpread, GrowsOnceUnlessAThrivingBlockWasDestroyed) {
  Build(GetParam().picture);
  StartCascade();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(CountType(SquareTypes::THRIVING), GetParam().thrivingAfter) << Picture();
  EXPECT_FALSE(lm->thrivingBlockDestroyed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThrivingSpread,
    ::testing::Values(
        // Jelly below is skipped; the plain piece to the right is taken.
        Spread{"TakesThePlainNeighbour", "T R G B P\njB O Y P G\nO G B R B\nY P Y Y Y", 2},
        Spread{"NoneWhenOneWasDestroyed", "T R R R P\njB O Y P G\nO G B R B\nY P O Y G", 0},
        Spread{"NothingToTake", "T Rh G B P\njB O Y P G\nO G B R B\nY P Y Y Y", 1}),
    [](const ::testing::TestParamInfo<Spread>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace quince::test

namespace quince::test {
namespace {

TEST_F(CascadeTest, ACascadeOfABoardTornDownLeavesTheNextBoardAlone) {
  Build("R R R\nG B Y\nB O G");
  StartCascade();
  StepGame(0.05);
  // The level is left and another one built while the cascade waits.
  Build("R G B\nO . Y\nB O G");
  StepGame(3);
  EXPECT_EQ(TokenAt(1, 1), ".") << "no gravity or refill from the old cascade";
}

}  // namespace
}  // namespace quince::test

namespace quince::test {
namespace {

TEST_F(CascadeTest, EndOfCascadeDropsCellEntriesThatDisagreeWithTheirPiece) {
  Build("R G B\nO P Y\nB O G");
  // (0,0) lists a piece that names another cell holding another piece: the piece is a leftover.
  Item* stray = PieceAt(0, 0);
  stray->square = CellAt(1, 1);
  engine::Ref<Item> strayRef(stray);
  // (2,0) lists the piece of (2,1) as well: only the cell the piece names keeps it.
  Item* shared = PieceAt(2, 1);
  engine::DestroyImmediate(PieceAt(2, 0)->gameObject());
  CellAt(2, 0)->item = shared;
  StartCascade();
  ASSERT_TRUE(Settle());
  StepFrames(1);
  EXPECT_FALSE(strayRef);
  EXPECT_EQ(PieceAt(0, 0), nullptr);
  EXPECT_EQ(PieceAt(2, 0), nullptr);
  EXPECT_EQ(PieceAt(2, 1), shared);
  EXPECT_EQ(PieceAt(1, 1)->square.get(), CellAt(1, 1));
}

}  // namespace
}  // namespace quince::test

namespace quince::test {
namespace {

// Every special piece of a group costs its 0.1 s, also one that an earlier piece's line has
// already cleared away: three horizontal stripes in a row (the first clears the other two) take as
// long to clear as three vertical ones (each clearing only itself).
TEST_F(CascadeTest, EachSpecialPieceOfAGroupWaitsEvenWhenAlreadyCleared) {
  auto clearingTime = [&](const char* picture) {
    Build(picture);
    lm->DragBlocked(true);
    // The step lets go of the dragged piece right after clearing its groups.
    lm->cascade->lastDraggedItem = PieceAt(0, 1);
    const double start = Time::time();
    StartCascade();
    EXPECT_TRUE(StepUntil([&] { return !lm->cascade->lastDraggedItem; }, 10));
    const double took = Time::time() - start;
    EXPECT_TRUE(Settle());
    return took;
  };
  const double eachItsOwn = clearingTime("Rv Rv Rv\nG B Y");
  EXPECT_NEAR(eachItsOwn, 0.1 + 3 * 0.1, 0.03);
  EXPECT_NEAR(clearingTime("Rh Rh Rh\nG B Y"), eachItsOwn, 0.01);
}

}  // namespace
}  // namespace quince::test
