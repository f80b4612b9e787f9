// The line search and the combine search: which groups a board makes and the special piece of each.
#include <gtest/gtest.h>

#include <algorithm>

#include "match/CombineManager.h"
#include "match/MatchSearch.h"
#include "support/BoardHarness.h"

namespace quince::test {
namespace {

class CombineTest : public BoardTest {
 protected:
  // The combine search of a board that no swap made.
  std::vector<std::vector<Item*>> Groups() {
    lm->cascade->lastDraggedItem = nullptr;
    lm->cascade->lastSwitchedItem = nullptr;
    return lm->cascade->Combines().GetCombine();
  }
  const std::vector<Combine*>& Combines() { return lm->cascade->Combines().combines; }
  static int Distinct(const std::vector<Item*>& items) {
    std::vector<Item*> v = items;
    std::sort(v.begin(), v.end());
    return static_cast<int>(std::unique(v.begin(), v.end()) - v.begin());
  }
};

struct Shape {
  const char* name;
  const char* picture;
  std::vector<int> groupSizes;     // entries of each group, in order
  std::vector<ItemsTypes> kinds;   // the special kind of each group
};

// Names the case in test listings (the default would print the raw bytes, pointers included).
[[maybe_unused]] void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class CombineShapes : public CombineTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(CombineShapes, GroupsAndTheirSpecialPieces) {
  const Shape& s = GetParam();
  Build(s.picture);
  const auto groups = Groups();
  ASSERT_EQ(groups.size(), s.groupSizes.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(static_cast<int>(groups[i].size()), s.groupSizes[i]) << "group " << i;
    EXPECT_EQ(Combines()[i]->nextType, s.kinds[i]) << "group " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CombineShapes,
    ::testing::Values(
        Shape{"FiveInARow", "R R R R R\nG B Y O P", {5}, {ItemsTypes::BOMB}},
        // The corner piece is listed twice.
        Shape{"LShape", "R G B\nR O Y\nR R R", {6}, {ItemsTypes::PACKAGE}},
        Shape{"TWithFiveAcross", "R R R R R\nG O R Y B\nB Y R O G", {8}, {ItemsTypes::BOMB}},
        Shape{"PlusShape", "G R B\nR R R\nO R Y", {6}, {ItemsTypes::PACKAGE}},
        // Upper run with the column first, then the lower run with that whole group.
        Shape{"CShape", "R R R\nR G B\nR R R", {6, 9}, {ItemsTypes::PACKAGE, ItemsTypes::BOMB}},
        Shape{"TwoSeparateRuns", "R R R G\nB O Y P\nG G G O", {3, 3}, {ItemsTypes::NONE, ItemsTypes::NONE}},
        Shape{"ColourBombDoesNotJoin", "R R * R R\nG B Y O P", {}, {}},
        Shape{"IngredientDoesNotJoin", "R R I R R\nG B Y O P", {}, {}},
        Shape{"SpecialPiecesMatchByColour", "Rh Rp Rv\nG B Y", {3}, {ItemsTypes::NONE}}),
    [](const ::testing::TestParamInfo<Shape>& p) { return std::string(p.param.name); });

TEST_F(CombineTest, FourMadeWithoutASwapGetRandomStripesOnARandomPiece) {
  Build("O R R R R\nG B Y O P");
  const auto groups = Groups();
  ASSERT_EQ(groups.size(), 1u);
  const ItemsTypes kind = Combines()[0]->nextType;
  EXPECT_TRUE(kind == ItemsTypes::HORIZONTAL_STRIPPED || kind == ItemsTypes::VERTICAL_STRIPPED);
  int marked = 0;
  for (Item* p : groups[0]) marked += p->nextType == kind;
  EXPECT_EQ(marked, 1);
}

TEST_F(CombineTest, SwappedPieceTakesTheSpecialPieceOfItsGroup) {
  Build("R R G R R\nB O R Y P");
  Item* moved = PieceAt(2, 1);
  // As the swap leaves it: the dragged red piece now stands in the gap of the row.
  Square* top = CellAt(2, 0);
  Square* bottom = CellAt(2, 1);
  Item* green = PieceAt(2, 0);
  top->item = moved;
  bottom->item = green;
  moved->square = top;
  green->square = bottom;
  lm->cascade->lastDraggedItem = moved;
  lm->cascade->lastSwitchedItem = green;
  lm->cascade->Combines().GetCombine();
  EXPECT_EQ(moved->nextType, ItemsTypes::BOMB);
}

TEST_F(CombineTest, CrossPieceReportsItsColumnRun) {
  Build(R"(
    G B R Y O
    R R R R R
    O Y R B G
  )");
  const auto run = match_search::FindMatchesAround(*CellAt(2, 1));
  ASSERT_EQ(run.size(), 3u);
  for (Item* p : run) EXPECT_EQ(p->square->col, 2);
  EXPECT_EQ(Distinct(run), 3);
}

TEST_F(CombineTest, BoardSearch) {
  Build("R G R\nG R G\nB O B");
  EXPECT_TRUE(lm->cascade->GetMatches().empty());
  Build("R G R\nR R G\nR O B");
  const auto runs = lm->cascade->GetMatches();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].size(), 3u);
  // A direction filter sees only its own lines.
  EXPECT_TRUE(lm->cascade->GetMatches(FindSeparating::HORIZONTAL).empty());
  EXPECT_EQ(lm->cascade->GetMatches(FindSeparating::VERTICAL).size(), 1u);
}

}  // namespace
}  // namespace quince::test
