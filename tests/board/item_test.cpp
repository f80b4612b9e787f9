// Pieces: colour choice and its neighbour rules, ingredients, time bonuses, kind changes, falls.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/engine/Random.h"
#include "tests/board/BoardFixture.h"

using quince::test::BoardTest;
using Quince::Scripts::Targets::TargetObject;

namespace {

class Pieces : public BoardTest {
 protected:
  // The colours a fresh piece at (col, row) takes over many draws, its neighbours as painted.
  std::set<int> ColoursAt(int col, int row, int exceptColor = -1) {
    std::set<int> seen;
    Item* piece = At(col, row)->GenItem(false);
    StepFrames(1);
    for (int seed = 1; seed <= 200; ++seed) {
      engine::Random::InitState(static_cast<std::uint32_t>(seed));
      piece->GenColor(exceptColor);
      seen.insert(piece->COLOR);
    }
    return seen;
  }
};

const char* kFourColours = "MODE 0\nSIZE 4/3\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 1/2/3\n";

TEST(ColourChoice, DrawsAmongTheColoursLeftAndFallsBackToTheFirstDraw) {
  engine::Random::InitState(3);
  std::set<int> all, rest;
  for (int i = 0; i < 200; ++i) {
    all.insert(ChooseColor(4, -1, {}));
    rest.insert(ChooseColor(4, 1, {0, 3}));
  }
  EXPECT_EQ(all, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(rest, (std::set<int>{2}));
  // Nothing left: the draw over all colours stands.
  std::set<int> forced;
  for (int i = 0; i < 200; ++i) forced.insert(ChooseColor(4, 0, {1, 2, 3}));
  EXPECT_EQ(forced, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(Pieces, NeighboursLeftRightAndBelowAreAvoided) {
  Build(std::string(kFourColours) + "11 11 11 11\n11 11 11 11\n11 11 11 11\n");
  Paint({". . . .", "R . G .", ". B . ."});
  // (1, 1): the left check starts at column 2, so red stays possible; green right and blue below
  // are avoided.
  EXPECT_EQ(ColoursAt(1, 1), (std::set<int>{0, 3}));
  // (3, 1): green on its left and the colour asked to avoid are avoided.
  EXPECT_EQ(ColoursAt(3, 1, 3), (std::set<int>{0, 2}));
}

TEST_F(Pieces, CagedNeighboursRightAndBelowDoNotCount) {
  Build(std::string(kFourColours) + "11 11 11 11\n11 13 11 13\n11 11 13 11\n");
  Paint({". . . .", "R R . B", ". . G ."});
  // (2, 1): left (1, 1) is caged but may be entered, so red is avoided; the caged right neighbour
  // and the caged cell below are not looked at.
  EXPECT_EQ(ColoursAt(2, 1), (std::set<int>{1, 2, 3}));
}

TEST_F(Pieces, IngredientsComeUntilTheGoalIsOnTheBoardButNeverInTheLastRow) {
  Build("MODE 2\nSIZE 4/3\nLIMIT 0/1\nCOLOR LIMIT 4\nSTARS 1/2/3\nCOLLECT COUNT 2\nCOLLECT ITEMS 1\n",
        {TargetObject{Target::INGREDIENT, render::Sprites::Load("Sprites/ingredient_1"), 0, 2, 0, {}}});
  // Column by column, bottom up, as the refill goes: the first two above the last row are ingredients.
  lm->board->GenerateNewItems(false);
  StepFrames(1);
  int ingredients = 0;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 3; ++row) {
      Item* p = PieceAt(col, row);
      ASSERT_TRUE(p);
      if (p->currentType != ItemsTypes::INGREDIENT) continue;
      ++ingredients;
      EXPECT_EQ(p->COLOR, kIngredientColor);
      EXPECT_EQ(p->sprite()->name, "Sprites/ingredient_1");
      EXPECT_EQ(p->gameObject()->name(), "ingredient_1000");
      EXPECT_LT(row, 2);
    }
  EXPECT_EQ(ingredients, 2);
  EXPECT_EQ(PieceAt(0, 1)->currentType, ItemsTypes::INGREDIENT);
  EXPECT_EQ(PieceAt(0, 0)->currentType, ItemsTypes::INGREDIENT);
  EXPECT_EQ(Board::CountPictures("Sprites/ingredient_1"), 2);
  // A done goal, or a refill that must stay plain, makes none.
  Item* again = PieceAt(1, 0);
  lm->targetObject[0].countCollected = 2;
  again->GenColor();
  EXPECT_NE(again->currentType, ItemsTypes::INGREDIENT);
  lm->targetObject[0].countCollected = 0;
  PieceAt(0, 0)->currentType = ItemsTypes::NONE;
  PieceAt(0, 0)->SetColor(1);
  again->GenColor(-1, true);
  EXPECT_NE(again->currentType, ItemsTypes::INGREDIENT);
}

TEST_F(Pieces, TimeLevelsHideAFiveSecondBonusInSomePieces) {
  auto bonuses = [&](const char* limit) {
    Build(std::string("MODE 0\nSIZE 9/9\n") + limit + "\nCOLOR LIMIT 5\nSTARS 1/2/3\n");
    lm->board->GenerateNewItems(false);
    StepFrames(1);
    int n = 0;
    for (Item* p : lm->board->Items())
      if (engine::Transform* b = p->transform().Find("5sec")) {
        ++n;
        EXPECT_FLOAT_EQ(b->localScale().x, 2);
      }
    return n;
  };
  EXPECT_GT(bonuses("LIMIT 1/60"), 0);
  EXPECT_EQ(bonuses("LIMIT 0/60"), 0);
}

TEST_F(Pieces, KindChangesWaitForTheAppearAnimation) {
  Build(std::string(kFourColours));
  Item* p = At(1, 1)->GenItem(false);
  StepFrames(1);
  EXPECT_FALSE(p->appeared);  // a new piece pops in first
  p->SetColor(2);
  p->nextType = ItemsTypes::VERTICAL_STRIPPED;
  p->ChangeType();
  EXPECT_EQ(p->currentType, ItemsTypes::NONE);
  ASSERT_TRUE(StepUntil([&] { return p->currentType == ItemsTypes::VERTICAL_STRIPPED; }, 2));
  EXPECT_TRUE(p->appeared);
  EXPECT_EQ(p->debugType, ItemsTypes::VERTICAL_STRIPPED);
  EXPECT_EQ(p->nextType, ItemsTypes::NONE);
  EXPECT_EQ(p->sprite()->name, "Sprites/item_2_striped_v");
  EXPECT_EQ(p->COLOR, 2);
  // A colour bomb takes its colour at once, its picture after the animation.
  p->nextType = ItemsTypes::BOMB;
  p->ChangeType();
  EXPECT_EQ(p->COLOR, kBombColor);
  StepSeconds(0.5);
  EXPECT_EQ(p->currentType, ItemsTypes::BOMB);
  EXPECT_EQ(p->sprite()->name, "Sprites/bomb");
}

TEST_F(Pieces, AKindWrittenWithoutItsMirrorIsTakenBack) {
  Build(std::string(kFourColours));
  Item* p = At(0, 0)->GenItem(false);
  StepFrames(1);
  p->SetColor(3);
  p->nextType = ItemsTypes::PACKAGE;
  p->ChangeType();
  ASSERT_TRUE(StepUntil([&] { return p->currentType == ItemsTypes::PACKAGE; }, 2));
  // An effect writes the kind alone; the next frame brings the package back.
  p->currentType = ItemsTypes::NONE;
  StepFrames(1);
  EXPECT_EQ(p->currentType, ItemsTypes::PACKAGE);
  EXPECT_EQ(p->sprite()->name, "Sprites/item_3_package");
  // An ingredient is left alone.
  p->currentType = ItemsTypes::INGREDIENT;
  StepFrames(2);
  EXPECT_EQ(p->currentType, ItemsTypes::INGREDIENT);
}

TEST_F(Pieces, APieceLeftByAMatchStandsInItsCellAtOnce) {
  Build(std::string(kFourColours));
  Item* p = At(2, 1)->GenItem(true);
  p->COLOR = 1;
  p->nextType = ItemsTypes::PACKAGE;
  StepFrames(1);
  EXPECT_EQ(p->currentType, ItemsTypes::PACKAGE);
  EXPECT_EQ(p->COLOR, 1);
  EXPECT_FALSE(p->falling);
  EXPECT_EQ(p->sprite()->name, "Sprites/item_1_package");
  const engine::Vec3 cell = At(2, 1)->transform().position();
  EXPECT_FLOAT_EQ(p->transform().position().y, cell.y);
  EXPECT_FLOAT_EQ(p->transform().position().z, cell.z - 0.2f);
}

TEST_F(Pieces, NewPiecesDropInFromAbove) {
  Build(std::string(kFourColours));
  StepSeconds(1.1);  // let the board finish sliding in
  Item* p = At(3, 2)->GenItem(true);
  const engine::Vec3 cell = At(3, 2)->transform().position();
  EXPECT_FLOAT_EQ(p->transform().position().y, cell.y + 3);
  EXPECT_TRUE(p->justCreatedItem);
  EXPECT_EQ(p->name(), "Item");
  StepFrames(1);
  EXPECT_TRUE(p->falling);
  EXPECT_EQ(p->name().rfind("item ", 0), 0u);
  ASSERT_TRUE(StepUntil([&] { return !p->falling; }, 2));
  EXPECT_FALSE(p->justCreatedItem);
  EXPECT_FLOAT_EQ(p->transform().position().y, cell.y);
  EXPECT_FLOAT_EQ(p->transform().position().z, cell.z - 0.2f);
  EXPECT_EQ(p->GetTopItem(), nullptr);
  EXPECT_EQ(PieceAt(3, 2), p);
  // Holes never get a piece.
  Build(std::string("MODE 0\nSIZE 2/1\nLIMIT 0/5\nCOLOR LIMIT 4\nSTARS 1/2/3\n00 11\n"));
  EXPECT_EQ(At(0, 0)->GenItem(), nullptr);
}

// A piece at rest breathes: its scale swings a little below its own and back, x against y, one
// physics step at a time; hidden, it stops.
TEST_F(Pieces, APieceBreathesUntilItIsHidden) {
  Build(std::string(kFourColours) + "11 11 11 11\n11 11 11 11\n11 11 11 11\n");
  Paint({"R G B R", "G B R G", "B R G B"});
  StepSeconds(1.1);
  Item* p = PieceAt(1, 1);
  ASSERT_NE(p, nullptr);
  p->SetAppeared();  // (again: the breath starts over from the scale it has now)
  const float rest = p->xScale, sum = p->xScale + p->yScale;
  float low = rest, high = 0;
  for (int step = 0; step < 60 * 20; ++step) {
    StepFrames(1);
    const engine::Vec3 s = p->transform().localScale();
    low = std::min(low, s.x);
    high = std::max(high, s.x);
    ASSERT_NEAR(s.x + s.y, sum, 1e-4f);
  }
  EXPECT_LT(low, rest - 0.045f);
  EXPECT_GT(low, rest - 0.06f);
  EXPECT_GT(high, rest - 0.005f);
  p->gameObject()->SetActive(false);
  const float frozen = p->transform().localScale().x;
  StepSeconds(0.5);
  EXPECT_EQ(p->transform().localScale().x, frozen);
  // Shown again, its appear animation ends in a fresh breath.
  p->gameObject()->SetActive(true);
  StepSeconds(1);
  EXPECT_NE(p->transform().localScale().x, frozen);
}

}  // namespace
