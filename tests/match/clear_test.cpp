// Clearing pieces: line, area and colour effects, special pieces swapped together, the time bonus,
// pending kinds and the explosion pool.
#include <gtest/gtest.h>

#include "match/Clearing.h"
#include "match/MatchSound.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "support/BoardHarness.h"

namespace quince::test {
namespace {

using engine::GameObject;
using engine::Time;

// Sets up small boards drawn as text, sets off one clearing effect on each and checks the cells,
// score, sounds or effect objects left behind. An effect is started by a swap, by a cascade, or by
// a direct call that clears one piece. Timing carries the tests: pictures of emptied cells are
// compared a fraction of a second after the effect, because the cascade that follows refills them.
// Settle therefore comes after such checks, and scores taken after it are lower bounds, since
// refills may match again.
class ClearTest : public BoardTest {
 protected:
  // Steps until the swap's slide is over and its effects have started (cells emptied at once).
  void SwapAndSlide(int col, int row, Dir d) {
    Swap(col, row, d);
    // The slide takes 0.2 s, so this stops just after it, while the emptied cells can still be
    // seen.
    StepGame(0.25);
  }
  // Tests compare exact numbers, so the counts have to start from zero in each test.
  int Count(const char* sound) const { return match_sound::RequestCount(sound); }
  bool ColumnEmpty(int col) const {
    for (int r = 0; r < lm->maxRows; ++r)
      if (PieceAt(col, r)) return false;
    return true;
  }
  // Not the opposite of ColumnEmpty: a column cleared only in part fails both, so a sweep caught
  // halfway through a column is noticed.
  bool ColumnFull(int col) const {
    for (int r = 0; r < lm->maxRows; ++r)
      if (!PieceAt(col, r)) return false;
    return true;
  }
};

TEST_F(ClearTest, StripedPieceInARunClearsItsRowButColourBombsAndIngredients) {
  Build(R"(
    R  G  B  Y  O
    Rh *  I  S  P
    R  O  Y  G  B
  )");
  StartCascade();
  ASSERT_TRUE(Settle());
  // Columns 1 and 2 lose no piece, so gravity leaves the bomb and the ingredient where they were
  // drawn.
  EXPECT_EQ(TokenAt(1, 1), "*");
  EXPECT_EQ(TokenAt(2, 1), "I");
  EXPECT_EQ(CellAt(3, 1)->type, SquareTypes::EMPTY) << "the solid block on the line is hit";
  EXPECT_EQ(Count("strippedExplosion"), 1);
  // The run (3) and the plain piece on the line, and the block.
  EXPECT_GE(Score(), 4 * 10 + 100);
}

TEST_F(ClearTest, TheStripeBeamStaysOnItsLineOfTheBoard) {
  Build(R"(
    R  G  B  Y  O
    G  B  Y  O  R
    B  Y  O  R  G
  )");
  lm->cascade->stripesEffect = engine::Resources::Load("Prefabs/Effects/Stripes");
  const engine::Vec3 first = CellAt(0, 0)->transform().position(), last = CellAt(4, 2)->transform().position();
  // Five columns have four gaps between their centres. With centres from 0 to 4 a cell is 1 wide,
  // and the horizontal beam should reach from -0.5 to 4.5.
  const float cell = (last.x - first.x) / 4;
  for (bool horizontal : {true, false}) {
    lm->cascade->StrippedShow(PieceAt(1, 1)->gameObject(), horizontal);
    StepGame(0.3);  // the beam at its full reach
    render::SpriteRenderer* beam = nullptr;
    // The last match wins, so a beam left over from the first pass could be measured in the
    // second.
    for (auto* r : engine::FindObjectsOfType<render::SpriteRenderer>())
      if (r->sprite && r->sprite->name.ends_with("stripe_beam")) beam = r;
    ASSERT_TRUE(beam) << horizontal;
    const engine::Rect b = beam->bounds();
    const float left = b.x, right = b.x + b.width, bottom = b.y, top = b.y + b.height;
    if (horizontal) {
      EXPECT_NEAR(left, first.x - cell / 2, 0.05f);
      EXPECT_NEAR(right, last.x + cell / 2, 0.05f);
    } else {
      // Row 0 is the top row and y grows upwards, so the top edge lies above the first cell. The
      // column spacing serves as the cell height too.
      EXPECT_NEAR(top, first.y + cell / 2, 0.05f);
      EXPECT_NEAR(bottom, last.y - cell / 2, 0.05f);
    }
    // Removes the beam's parent, not just the sprite; the step after it lets the removal take
    // effect before the next pass searches.
    engine::Destroy(beam->transform().parent()->gameObject());
    StepGame(0.1);
  }
}

TEST_F(ClearTest, PackageInTheCornerClearsItsClampedBlock) {
  Build(R"(
    Rp G B Y
    O  P Y G
    B  Y G O
  )");
  match_clearing::DestroyItem(*PieceAt(0, 0), true);
  StepGame(0.6);
  // The three by three block around (0,0) is cut to columns 0 and 1 of rows 0 and 1. No cascade
  // was started, so the gaps stay open.
  EXPECT_EQ(Picture(), ". . B Y\n. . Y G\nB Y G O");
  EXPECT_EQ(Count("destroyPackage"), 1);
  EXPECT_EQ(Count("destroy"), 3) << "one for each cleared plain piece";
  EXPECT_EQ(Count("explosion"), 1);
  EXPECT_EQ(Score(), 4 * 10);
}

TEST_F(ClearTest, PendingKindLeavesItsSpecialPieceInTheCell) {
  Build(R"(
    R G B
    O P Y
    B Y G
  )");
  PieceAt(1, 1)->nextType = ItemsTypes::PACKAGE;
  match_clearing::DestroyItem(*PieceAt(1, 1), true);
  StepGame(1.0);
  EXPECT_EQ(TokenAt(1, 1), "Pp");
  // The flag marks refills whose runs get recoloured; a special piece made by a match must not
  // count as one.
  EXPECT_FALSE(PieceAt(1, 1)->justCreatedItem);
}

TEST_F(ClearTest, ColourBombWithPlainClearsThatColourWithScoreButNoneForItself) {
  Build(R"(
    *  Y  R  G
    Y  O  B  Y
    R  G  Y  O
  )");
  SwapAndSlide(0, 0, Dir::Right);
  EXPECT_EQ(CountColour(2), 0);
  // Four yellows at 10 each: the swapped partner at (1,0) and those at (0,1), (3,1) and (2,2).
  EXPECT_EQ(Score(), 4 * 10);
  EXPECT_EQ(Count("colorBombExpl"), 1);
  EXPECT_FALSE(GameObject::FindGameObjectsWithTag("Item").empty());
  EXPECT_NE(GameObject::Find("Replace"), nullptr) << "each cleared piece shows the swirl";
  EXPECT_TRUE(Settle());
}

struct Conversion {
  const char* name;
  const char* partner;
  bool striped;  // else packages
};

class ColourBombConversion : public ClearTest, public ::testing::WithParamInterface<Conversion> {};

TEST_P(ColourBombConversion, TurnsEveryPieceOfThePartnersColourAndClearsNothingElse) {
  const Conversion& c = GetParam();
  Build(std::string("* ") + c.partner + " R G\nO Y B O\nR G O Y");
  SwapAndSlide(0, 0, Dir::Right);
  int converted = 0, oranges = 0;
  for (Item* p : lm->board->Items())
    if (p && p->COLOR == 1) {
      ++oranges;
      const bool striped = p->currentType == ItemsTypes::HORIZONTAL_STRIPPED || p->currentType == ItemsTypes::VERTICAL_STRIPPED;
      converted += c.striped ? striped : p->currentType == ItemsTypes::PACKAGE;
    }
  // The partner and three plain oranges. Counting the oranges as well as the converted ones shows
  // that none was cleared instead.
  EXPECT_EQ(oranges, 4);
  EXPECT_EQ(converted, 4);
  EXPECT_EQ(Score(), 0);
  EXPECT_EQ(CountKind(ItemsTypes::BOMB), 0);
  EXPECT_TRUE(Settle());
}

// Both partners are orange, so the same board gives four pieces in either case.
INSTANTIATE_TEST_SUITE_P(Cases, ColourBombConversion,
                         ::testing::Values(Conversion{"Striped", "Oh", true}, Conversion{"Package", "Op", false}),
                         [](const ::testing::TestParamInfo<Conversion>& p) { return std::string(p.param.name); });

TEST_F(ClearTest, TwoColourBombsSweepOutwardOneColumnEveryThirdOfASecond) {
  Build(R"(
    R O Y * * G B P R
    G B P R O Y G B O
  )");
  // The dragged bomb lands in column 3.
  Swap(4, 0, Dir::Left);
  while (PieceAt(3, 1)) StepFrames(1);
  // Timed from the moment column 3 is seen empty, so the length of the slide does not matter.
  const double t0 = Time::time();
  EXPECT_TRUE(ColumnEmpty(2) && ColumnEmpty(3));
  // The left sweep starts one column ahead: column 2 goes together with column 3, while column 4
  // waits for the next step.
  EXPECT_TRUE(ColumnFull(1) && ColumnFull(4));
  // Falls between the second step at 0.3 s and the third at 0.6 s.
  StepGame(0.35);
  EXPECT_TRUE(ColumnEmpty(1) && ColumnEmpty(4));
  EXPECT_TRUE(ColumnFull(0) && ColumnFull(5));
  // Six columns to the right take 1.8 seconds; the cascade waits for the longer sweep.
  StepGame(t0 + 1.7 - Time::time());
  // Column 8 goes at 5 * 0.3 = 1.5 s and refilling waits until 1.8 s, so at 1.7 s the whole board
  // is empty.
  for (int c = 0; c < 9; ++c) EXPECT_TRUE(ColumnEmpty(c)) << c;
  EXPECT_TRUE(lm->DragBlocked());
  ASSERT_TRUE(Settle());
  for (int c = 0; c < 9; ++c) EXPECT_TRUE(ColumnFull(c)) << c;
  EXPECT_GE(Score(), 17 * 10);
}

TEST_F(ClearTest, TwoColourBombsInColumnZeroSweepRightAndStartTheCascade) {
  Build(R"(
    * * Y G
    G B P R
  )");
  // The dragged bomb lands in column 0, which leaves nothing to sweep on its left. The refilled
  // columns below show that the cascade started all the same.
  Swap(1, 0, Dir::Left);
  ASSERT_TRUE(Settle());
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(ColumnFull(c)) << c;
  EXPECT_EQ(CountKind(ItemsTypes::BOMB), 0);
}

TEST_F(ClearTest, TwoStripedPiecesClearACrossThroughTheDraggedPiece) {
  Build(R"(
    R  O  Y  G
    B  Rh Gv P
    Y  G  B  O
    P  B  O  Y
  )");
  SwapAndSlide(1, 1, Dir::Right);
  // The dragged piece landed on (2,1), so row 1 and column 2 are cleared, not column 1 where it
  // came from.
  EXPECT_EQ(Picture(), "R O . G\n. . . .\nY G . O\nP B . Y");
  EXPECT_TRUE(Settle());
}

TEST_F(ClearTest, StripedWithPackageClearsThreeRowsAndThreeColumns) {
  Build(R"(
    R O Y G B
    G B P R O
    O Y Rh Op G
    B P G Y R
    Y G O B P
  )");
  SwapAndSlide(2, 2, Dir::Right);
  // The centre is (2,2), where the package lands, not the dragged piece's new cell. Rows 1 to 3
  // and columns 1 to 3 go, which leaves only the four corners.
  EXPECT_EQ(Picture(), "R . . . B\n. . . . .\n. . . . .\n. . . . .\nY . . . P");
  EXPECT_TRUE(Settle());
}

TEST_F(ClearTest, TwoPackagesClearTheFiveByFiveArea) {
  Build(R"(
    R O Y G B P R
    G B P R O Y G
    O Y G B P R O
    B P R Rp Op G B
    Y G O B P R Y
    P R B O Y G P
    G B O Y R P O
  )");
  SwapAndSlide(3, 3, Dir::Right);
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      // Centred on (3,3), the cell the drag started from. The board is seven wide, so a rim one
      // cell deep must survive on every side.
      const bool inside = r >= 1 && r <= 5 && c >= 1 && c <= 5;
      EXPECT_EQ(PieceAt(c, r) == nullptr, inside) << c << "," << r;
    }
  EXPECT_TRUE(Settle());
}

TEST_F(ClearTest, TimeBonusAddsFiveSecondsOnlyDuringPlay) {
  BoardOptions timed;
  timed.limitType = LIMIT::TIME;
  timed.limit = 60;
  Build("R G B\nO P Y", timed);
  auto withBonus = [&](int col) {
    Item* p = PieceAt(col, 0);
    GameObject* bonus = engine::Instantiate(engine::Resources::Load("Prefabs/5sec"), &p->transform());
    // The lookup by name further down depends on this exact name.
    bonus->SetName("5sec");
    return p;
  };
  const int before = lm->Limit;
  Item* first = withBonus(0);
  GameObject* bonus = first->transform().Find("5sec")->gameObject();
  match_clearing::DestroyItem(*first, true);
  // Checked without stepping the game: the seconds are added within the call itself.
  EXPECT_EQ(lm->Limit, before + 5);
  EXPECT_NE(bonus->transform().parent(), &first->transform()) << "it flies off on its own";
  EXPECT_TRUE(bonus->GetComponent<engine::Animation>()->IsPlaying("5secfly"));
  lm->GameStatus = GameState::PreWinAnimations;
  // Uses column 1 because the piece in column 0 has already been destroyed.
  match_clearing::DestroyItem(*withBonus(1), true);
  EXPECT_EQ(lm->Limit, before + 5);
}

TEST_F(ClearTest, ExplosionPoolLendsTwentyForASecond) {
  Build("R G B\nO P Y");
  ASSERT_EQ(lm->cascade->itemExplPool.size(), 20u);
  for (int i = 0; i < 20; ++i) ASSERT_NE(lm->cascade->GetExplFromPool(), nullptr) << i;
  EXPECT_EQ(lm->cascade->GetExplFromPool(), nullptr);
  // A piece cleared while every effect is out still finishes.
  Item* piece = PieceAt(0, 0);
  // The reference turns false once the piece is destroyed, which a raw pointer could not show.
  engine::Ref<Item> ref(piece);
  match_clearing::DestroyItem(*piece, true);
  StepGame(0.5);
  EXPECT_FALSE(ref);
  // Brings the total to 1.1 s, just past the one second for which an effect is lent.
  StepGame(0.6);
  EXPECT_NE(lm->cascade->GetExplFromPool(), nullptr);
}

}  // namespace
}  // namespace quince::test
