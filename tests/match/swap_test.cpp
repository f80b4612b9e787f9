// Swapping: judgement, timing, move accounting, the Hand boost and stripes from the swap's direction.
#include <gtest/gtest.h>

#include "match/MatchSound.h"
#include "platform/engine/Time.h"
#include "support/BoardHarness.h"

namespace quince::test {
namespace {

using engine::Time;
using engine::Vec2;
using engine::Vec3;

class SwapTest : public BoardTest {
 protected:
  // Makes the Hand boost the active one.
  void ActivateHand() {
    lm->ActivatedBoost(BoostType::Hand);
    ASSERT_EQ(lm->ActiveBoostType(), BoostType::Hand);
  }
};

TEST_F(SwapTest, SwapWithoutRunSlidesBackAfterTwoSlidesAndCostsNothing) {
  Build(R"(
    R O Y
    G B P
    R O Y
  )");
  Item* red = PieceAt(0, 0);
  Item* orange = PieceAt(1, 0);
  const Vec3 home = red->transform().position();
  const double start = Time::time();
  Swap(0, 0, Dir::Right);
  EXPECT_TRUE(lm->DragBlocked());
  StepGame(0.2);
  // Over there, but not yet judged back.
  EXPECT_NEAR(red->transform().position().x, CellPosition(1, 0).x, 0.05);
  EXPECT_TRUE(lm->DragBlocked());
  ASSERT_TRUE(Settle());
  EXPECT_NEAR(Time::time() - start, 0.4, 0.05);
  EXPECT_EQ(PieceAt(0, 0), red);
  EXPECT_EQ(PieceAt(1, 0), orange);
  EXPECT_EQ(red->square.get(), CellAt(0, 0));
  EXPECT_NEAR(Vec3::Distance(red->transform().position(), home), 0, 1e-4);
  EXPECT_EQ(match_sound::RequestCount("wrongMatch"), 1);
  EXPECT_EQ(lm->Limit, 30);
  EXPECT_EQ(lm->moveID, 0);
}

TEST_F(SwapTest, AcceptedSwapSpendsAMoveAndClearsTheRun) {
  Build(R"(
    R G R R
    G B Y B
    Y P B P
  )");
  Swap(0, 0, Dir::Right);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(lm->Limit, 29);
  EXPECT_EQ(lm->moveID, 1);
  EXPECT_GE(Score(), 30);
  EXPECT_EQ(TokenAt(0, 0), "G");
  EXPECT_EQ(match_sound::RequestCount("wrongMatch"), 0);
  EXPECT_FALSE(lm->DragBlocked());
}

struct Judgement {
  const char* name;
  const char* picture;
  int col, row;
  Dir dir;
  bool accepted;
};

class SwapJudgement : public SwapTest, public ::testing::WithParamInterface<Judgement> {};

TEST_P(SwapJudgement, AcceptsOrSendsBack) {
  const Judgement& j = GetParam();
  Build(j.picture);
  Swap(j.col, j.row, j.dir);
  StepGame(0.25);
  EXPECT_EQ(lm->moveID, j.accepted ? 1 : 0);
  EXPECT_EQ(match_sound::RequestCount("wrongMatch"), j.accepted ? 0 : 1);
  EXPECT_TRUE(Settle());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwapJudgement,
    ::testing::Values(
        Judgement{"ColourBombWithPlain", "* O Y\nG B P\nR O Y", 0, 0, Dir::Right, true},
        Judgement{"PlainWithColourBomb", "O * Y\nG B P\nR O Y", 0, 0, Dir::Right, true},
        Judgement{"ColourBombWithIngredient", "* I Y\nG B P\nR O Y", 0, 0, Dir::Right, false},
        Judgement{"StripedWithPlainNoRun", "Rh O Y\nG B P\nR O Y", 0, 0, Dir::Right, false},
        Judgement{"StripedWithPlainMakingRun", "Gh R G G\nB P O Y\nR O Y B", 0, 0, Dir::Right, true},
        Judgement{"TwoStriped", "Rh Ov Y\nG B P\nR O Y", 0, 0, Dir::Right, true},
        Judgement{"TwoPackages", "Rp Op Y\nG B P\nR O Y", 0, 0, Dir::Right, true},
        Judgement{"StripedWithPackage", "Rh Op Y\nG B P\nR O Y", 0, 0, Dir::Right, true},
        Judgement{"TwoIngredients", "I I Y\nG B P\nR O Y", 0, 0, Dir::Right, false},
        // The partner makes a run at the ingredient's old cell.
        Judgement{"IngredientPartnerMakesRun", "I R Y\nR B P\nR O Y", 0, 0, Dir::Right, true},
        // Two special kinds would be enough for other pieces, not for an ingredient.
        Judgement{"IngredientWithStripedNoRun", "I Rh Y\nG B P\nR O Y", 0, 0, Dir::Right, false},
        Judgement{"PlainOntoIngredientMakingRun", "R I R\nG R P\nB O Y", 1, 1, Dir::Up, true},
        Judgement{"PlainOntoIngredientNoRun", "R I Y\nG R P\nB O Y", 1, 1, Dir::Up, false}),
    [](const ::testing::TestParamInfo<Judgement>& p) { return std::string(p.param.name); });

TEST_F(SwapTest, HandBoostAcceptsAnySwapFreeAndIsSpent) {
  Build(R"(
    R O Y
    G B P
    R O Y
  )");
  ActivateHand();
  Swap(0, 0, Dir::Right);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TokenAt(0, 0), "O");
  EXPECT_EQ(TokenAt(1, 0), "R");
  EXPECT_EQ(lm->Limit, 30);
  EXPECT_EQ(lm->moveID, 0);
  EXPECT_EQ(lm->ActiveBoostType(), BoostType::None);
  EXPECT_EQ(match_sound::RequestCount("wrongMatch"), 0);
}

TEST_F(SwapTest, HandBoostDoesNotLetAnIngredientMoveWithoutRun) {
  Build(R"(
    I O Y
    G B P
    R O Y
  )");
  ActivateHand();
  Swap(0, 0, Dir::Right);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TokenAt(0, 0), "I");
  EXPECT_EQ(match_sound::RequestCount("wrongMatch"), 1);
  EXPECT_EQ(lm->ActiveBoostType(), BoostType::Hand);
}

// The swap's direction decides the stripes, not the direction of the run.
struct StripeCase {
  const char* name;
  const char* picture;
  int col, row;
  Dir dir;
  ItemsTypes expected;
};

class SwapStripes : public SwapTest, public ::testing::WithParamInterface<StripeCase> {};

TEST_P(SwapStripes, FollowTheSwapDirection) {
  const StripeCase& s = GetParam();
  Build(s.picture);
  Swap(s.col, s.row, s.dir);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(CountKind(s.expected), 1) << Picture();
  const ItemsTypes other =
      s.expected == ItemsTypes::HORIZONTAL_STRIPPED ? ItemsTypes::VERTICAL_STRIPPED : ItemsTypes::HORIZONTAL_STRIPPED;
  EXPECT_EQ(CountKind(other), 0) << Picture();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwapStripes,
    ::testing::Values(
        // Horizontal swap finishing a column of four.
        StripeCase{"HorizontalSwapVerticalRun", "R G B Y\nO R Y B\nY R B O\nB R O Y", 0, 0, Dir::Right,
                   ItemsTypes::HORIZONTAL_STRIPPED},
        // Vertical swap finishing a row of four.
        StripeCase{"VerticalSwapHorizontalRun", "R G R R\nG R Y B\nY P B P\nB O Y O", 1, 1, Dir::Up,
                   ItemsTypes::VERTICAL_STRIPPED},
        // The partner makes the run of four: it carries the stripes, still in the swap's direction.
        StripeCase{"PartnerMakesTheRun", "G R B Y\nO G Y B\nY G B O\nB G O Y", 0, 0, Dir::Right,
                   ItemsTypes::HORIZONTAL_STRIPPED}),
    [](const ::testing::TestParamInfo<StripeCase>& p) { return std::string(p.param.name); });

// Pointer drags through the session's input: the threshold and the dominant axis.
TEST_F(SwapTest, DragThresholdAndDiagonal) {
  Build(R"(
    R O Y
    G B P
    R O Y
  )");
  const float unitsPerPixel = 16.0f / 960.0f;  // orthographic size 8 over 960 pixels
  const Vec2 at = ScreenOf(CellPosition(1, 1));
  Item* blue = PieceAt(1, 1);
  Item* right = PieceAt(2, 1);

  PointerDown(at);
  ASSERT_EQ(lm->swapInput->Held(), blue);
  PointerMove({at.x + 0.09f / unitsPerPixel, at.y});
  EXPECT_FALSE(lm->DragBlocked());
  EXPECT_EQ(lm->swapInput->Held(), blue);
  // Just past the threshold to the right: swaps with the right neighbour (and slides back).
  PointerMove({at.x + 0.11f / unitsPerPixel, at.y});
  EXPECT_TRUE(lm->DragBlocked());
  EXPECT_EQ(lm->swapInput->Partner(), right);
  PointerUp({at.x + 0.11f / unitsPerPixel, at.y});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(match_sound::RequestCount("wrongMatch"), 1);

  // Exactly diagonal: the press is used up without a swap.
  PointerDown(at);
  PointerMove({at.x + 0.3f / unitsPerPixel, at.y + 0.3f / unitsPerPixel});
  EXPECT_NE(lm->swapInput->Held(), blue);
  EXPECT_FALSE(lm->DragBlocked());
  PointerMove({at.x + 0.6f / unitsPerPixel, at.y});
  EXPECT_FALSE(lm->DragBlocked());
  PointerUp({at.x, at.y});
  EXPECT_EQ(match_sound::RequestCount("wrongMatch"), 1);
}

TEST_F(SwapTest, CagedPieceIsNoPartner) {
  Build(R"(
    R wO R
    G R P
    B Y B
  )");
  Swap(1, 1, Dir::Up);
  EXPECT_FALSE(lm->DragBlocked());
  EXPECT_EQ(TokenAt(1, 1), "R");
  EXPECT_EQ(TokenAt(1, 0), "wO");
}

}  // namespace
}  // namespace quince::test
