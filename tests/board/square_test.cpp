// Cells: what enters and leaves, what a hit removes and scores, falls through holes, the spread of
// thriving blocks and the ingredient exit.
#include <gtest/gtest.h>

#include "board/JellyLayer.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/board/BoardFixture.h"

using quince::test::BoardTest;
using Quince::Scripts::Targets::TargetObject;

namespace {

class Cells : public BoardTest {};

const char* kLayers =
    "MODE 3\nSIZE 5/3\nLIMIT 0/20\nCOLOR LIMIT 5\nSTARS 100/200/300\n"
    "51 23 14 11 16\n"
    "11 11 11 11 17\n"
    "11 14 11 00 11\n";

TEST_F(Cells, DoubleJellyTakesTwoHitsEachScoredAndCounted) {
  Build(kLayers, {TargetObject{Target::BLOCKS, nullptr, 0, 3, 0, {}}});
  Square* s = At(0, 0);
  ASSERT_EQ(s->block.size(), 2u);
  engine::Ref<engine::GameObject> upper = s->block[1];  // a handle: the layer is freed later
  const int jelly = lm->TargetBlocks();

  s->DestroyBlock();
  EXPECT_EQ(s->type, SquareTypes::BLOCK);
  EXPECT_EQ(s->block.size(), 1u);
  EXPECT_FALSE(upper->GetComponent<render::SpriteRenderer>()->enabled());  // its picture goes at once
  EXPECT_EQ(LevelManager::Score, 100);
  EXPECT_EQ(lm->TargetBlocks(), jelly - 1);
  EXPECT_EQ(lm->targetObject[0].countCollected, 1);

  s->DestroyBlock();
  EXPECT_EQ(s->type, SquareTypes::EMPTY);
  EXPECT_TRUE(s->block.empty());
  EXPECT_EQ(LevelManager::Score, 200);
  EXPECT_EQ(lm->TargetBlocks(), jelly - 2);
  EXPECT_EQ(lm->targetObject[0].countCollected, 2);

  s->DestroyBlock();  // nothing left to remove
  EXPECT_EQ(LevelManager::Score, 200);
  StepSeconds(1.6);   // removed layers live out their throw-off, then go
  EXPECT_FALSE(upper);
}

TEST_F(Cells, ACageOnJellyGoesFirst) {
  Build(kLayers);
  Square* s = At(1, 0);
  EXPECT_EQ(s->type, SquareTypes::WIREBLOCK);
  EXPECT_TRUE(s->CanGoInto());
  EXPECT_FALSE(s->CanGoOut());
  s->DestroyBlock();
  EXPECT_EQ(s->type, SquareTypes::BLOCK);
  EXPECT_TRUE(s->CanGoOut());
  // The solid block beside it broke too.
  EXPECT_EQ(LevelManager::Score, lm->scoreForWireBlock + lm->scoreForSolidBlock);
  EXPECT_EQ(At(2, 0)->type, SquareTypes::EMPTY);
  EXPECT_EQ(lm->TargetBlocks(), 3);  // the jelly is still there
  s->DestroyBlock();
  EXPECT_EQ(s->type, SquareTypes::EMPTY);
  EXPECT_EQ(lm->TargetBlocks(), 2);
}

TEST_F(Cells, HitsReachSolidAndThrivingNeighboursOnly) {
  Build(kLayers);
  // (3, 1) is beside the thriving block at (4, 1); the solid block at (2, 0) is two cells away.
  At(3, 1)->DestroyBlock();
  EXPECT_EQ(At(4, 1)->type, SquareTypes::EMPTY);
  EXPECT_TRUE(lm->thrivingBlockDestroyed);
  EXPECT_EQ(At(2, 0)->type, SquareTypes::SOLIDBLOCK);
  EXPECT_EQ(LevelManager::Score, lm->scoreForThrivingBlock);
  // A hit beside a solid block breaks it; the undestroyable block ignores everything.
  At(1, 1)->DestroyBlock();
  EXPECT_EQ(At(1, 2)->type, SquareTypes::EMPTY);
  EXPECT_EQ(At(1, 0)->type, SquareTypes::WIREBLOCK);  // a cage is only hit by its own piece
  At(4, 0)->DestroyBlock();
  At(3, 0)->DestroyBlock();
  EXPECT_EQ(At(4, 0)->type, SquareTypes::UNDESTROYABLE);
  EXPECT_EQ(At(2, 0)->type, SquareTypes::EMPTY);
  // A solid block hit directly does not pass the hit on.
  Build(kLayers);
  At(2, 0)->DestroyBlock();
  EXPECT_EQ(At(1, 0)->type, SquareTypes::WIREBLOCK);
}

TEST_F(Cells, ThrownOffLayersFlyAndFall) {
  Build(kLayers);
  engine::GameObject* solid = At(1, 2)->block.back().get();
  const float y = solid->transform().position().y;
  At(1, 2)->DestroyBlock();
  EXPECT_EQ(solid->GetComponent<render::SpriteRenderer>()->sortingOrder, 4);
  StepSeconds(1.0);
  EXPECT_LT(solid->transform().position().y, y - 1);
}

TEST_F(Cells, PiecesFallThroughHolesButNotIntoBlocks) {
  Build("MODE 0\nSIZE 2/5\nLIMIT 0/5\nCOLOR LIMIT 4\nSTARS 1/2/3\n"
        "11 11\n"
        "00 11\n"
        "00 14\n"
        "11 11\n"
        "11 11\n");
  Paint({"R G", ". .", ". .", ". .", "B ."});
  Item* falling = PieceAt(0, 0);
  At(0, 0)->FallOut();
  EXPECT_EQ(At(0, 3)->item.get(), falling);
  EXPECT_FALSE(At(0, 0)->item);
  EXPECT_EQ(falling->square.get(), At(0, 3));
  At(0, 3)->FallOut();  // the cell below is taken
  EXPECT_EQ(At(0, 3)->item.get(), falling);
  // Into an empty cell, not into the solid block.
  At(1, 0)->FallOut();
  EXPECT_TRUE(At(1, 1)->item);
  At(1, 1)->FallOut();
  EXPECT_TRUE(At(1, 1)->item);
  // Below a block nothing drops in from the top.
  EXPECT_TRUE(At(1, 4)->IsHaveSolidAbove());
  EXPECT_FALSE(At(0, 4)->IsHaveSolidAbove());
  lm->board->GenerateNewItems(true);
  EXPECT_FALSE(At(1, 3)->item);
  EXPECT_FALSE(At(1, 4)->item);
  EXPECT_TRUE(At(1, 0)->item);
}

TEST_F(Cells, NeighboursStopAtTheEdgesUnlessSafe) {
  Build(kLayers);
  Square* corner = At(0, 0);
  EXPECT_FALSE(corner->GetNeighborLeft());
  EXPECT_FALSE(corner->GetNeighborTop());
  EXPECT_EQ(corner->GetNeighborLeft(true), corner);
  EXPECT_FALSE(At(4, 2)->GetNeighborRight());
  EXPECT_FALSE(At(4, 2)->GetNeighborBottom());
  EXPECT_EQ(At(3, 1)->GetNeighborBottom(), At(3, 2));  // a hole is a neighbour like any other
  std::vector<Square*> n = At(1, 1)->GetAllNeghbors();
  EXPECT_EQ(n, (std::vector<Square*>{At(1, 2), At(1, 0), At(0, 1), At(2, 1)}));
  EXPECT_EQ(corner->GetAllNeghbors().size(), 2u);
}

TEST_F(Cells, ThrivingBlocksTakeOnePlainNeighbourPerSpread) {
  const char* level =
      "MODE 0\nSIZE 4/3\nLIMIT 0/5\nCOLOR LIMIT 4\nSTARS 1/2/3\n"
      "11 21 11 17\n"
      "13 17 11 11\n"
      "11 11 11 11\n";
  Build(level);
  Paint({"R G B .", "Y . R G", ". B R G"});
  PieceAt(2, 1)->currentType = ItemsTypes::PACKAGE;  // special pieces are safe
  PieceAt(2, 1)->debugType = ItemsTypes::PACKAGE;
  // (1, 1): bottom (1, 2) holds a plain piece and is taken first.
  engine::Ref<Item> eaten = PieceAt(1, 2);  // a handle: the piece is freed at the frame's end
  EXPECT_TRUE(lm->ThrivingSpread());
  EXPECT_EQ(At(1, 2)->type, SquareTypes::THRIVING);
  EXPECT_FALSE(At(1, 2)->item);
  StepFrames(1);
  EXPECT_FALSE(eaten);
  // Next: (1, 1) has jelly above, a cage left, a package right; (1, 2) takes (0, 2)? It is empty,
  // so its right (2, 2) goes.
  EXPECT_TRUE(lm->ThrivingSpread());
  EXPECT_EQ(At(2, 2)->type, SquareTypes::THRIVING);
  // Surrounded by nothing it may take, no block grows.
  Build(level);
  Paint({". G . .", "Y . R .", ". . . ."});
  PieceAt(2, 1)->currentType = ItemsTypes::BOMB;
  EXPECT_FALSE(lm->ThrivingSpread());
}

TEST_F(Cells, IngredientLevelsMarkTheWayOut) {
  Build("MODE 2\nSIZE 3/3\nLIMIT 0/5\nCOLOR LIMIT 4\nSTARS 1/2/3\nCOLLECT COUNT 2\nCOLLECT ITEMS 1\n");
  StepFrames(1);
  for (int col = 0; col < 3; ++col) {
    engine::Transform* marker = At(col, 2)->transform().Find("arrow_ingredients");
    ASSERT_TRUE(marker) << col;
    EXPECT_FLOAT_EQ(marker->localPosition().y, -0.8f);
    EXPECT_FALSE(At(col, 1)->transform().Find("arrow_ingredients"));
  }
  Build("MODE 0\nSIZE 3/3\nLIMIT 0/5\nCOLOR LIMIT 4\nSTARS 1/2/3\nCOLLECT ITEMS 1\n");
  StepFrames(1);
  EXPECT_FALSE(At(0, 2)->transform().Find("arrow_ingredients"));
}

}  // namespace
