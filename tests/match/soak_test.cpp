// Plays 2,000 random accepted moves over several levels and checks the board after every settled move.
#include <gtest/gtest.h>

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "support/BoardHarness.h"

namespace quince::test {
namespace {

using engine::GameObject;

struct Move {
  int col, row;
  Dir dir;
};

class SoakTest : public BoardTest {
 protected:
  // Whether the swap would stand, judged as the swap judges it (no boost active).
  bool Accepted(Square* a, Square* b) const {
    Item* d = a->item.get();
    Item* p = b->item.get();
    b->item = d;
    a->item = p;
    const int r1 = static_cast<int>(b->FindMatchesAround().size());
    const int r2 = static_cast<int>(a->FindMatchesAround().size());
    a->item = d;
    b->item = p;
    const bool dIngredient = d->currentType == ItemsTypes::INGREDIENT, pIngredient = p->currentType == ItemsTypes::INGREDIENT;
    const bool dBomb = d->currentType == ItemsTypes::BOMB, pBomb = p->currentType == ItemsTypes::BOMB;
    int m = r1 + r2;
    if ((dBomb && !pIngredient) || (pBomb && !dIngredient)) ++m;
    if (d->currentType != ItemsTypes::NONE && p->currentType != ItemsTypes::NONE) m = dIngredient && pIngredient ? 0 : m + 1;
    return !((m <= 0 && r2 <= 0) || ((dIngredient || pIngredient) && m + r2 < 3));
  }

  std::vector<Move> AcceptedMoves() const {
    std::vector<Move> moves;
    const struct {
      int dc, dr;
      Dir dir;
    } steps[] = {{-1, 0, Dir::Left}, {1, 0, Dir::Right}, {0, -1, Dir::Up}, {0, 1, Dir::Down}};
    for (int r = 0; r < lm->maxRows; ++r)
      for (int c = 0; c < lm->maxCols; ++c) {
        Square* a = CellAt(c, r);
        if (!a || !a->item || a->type == SquareTypes::WIREBLOCK) continue;
        for (const auto& s : steps) {
          Square* b = lm->GetSquare(c + s.dc, r + s.dr);
          if (b && b->item && b->type != SquareTypes::WIREBLOCK && Accepted(a, b)) moves.push_back({c, r, s.dir});
        }
      }
    return moves;
  }

  // Keeps the level going: plenty of moves or seconds, goals out of reach.
  void KeepPlaying() {
    lm->Limit = 50;
    for (auto& goal : lm->targetObject) goal.targetCount = 1000000000;
  }

  void CheckBoard(int level, int move) {
    SCOPED_TRACE("level " + std::to_string(level) + ", move " + std::to_string(move));
    ASSERT_FALSE(lm->DragBlocked());
    for (int r = 0; r < lm->maxRows; ++r)
      for (int c = 0; c < lm->maxCols; ++c)
        if (Item* p = PieceAt(c, r)) {
          ASSERT_EQ(p->square.get(), CellAt(c, r)) << "piece at " << c << "," << r << "\n" << Picture();
        }
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Item")) {
      const Item* p = go->GetComponent<Item>();
      ASSERT_TRUE(p && !p->falling) << Picture();
    }
  }
};

TEST_F(SoakTest, TwoThousandRandomMovesKeepTheBoardConsistent) {
  // Holes, wire on jelly, solid, undestroyable and thriving blocks, ingredients, a clock, mixed.
  const int levels[] = {2, 9, 11, 13, 14, 17, 20, 25, 28, 30};
  const int movesPerLevel = 200;
  int played = 0;
  for (int level : levels) {
    ASSERT_TRUE(PlayLevel(level)) << "level " << level;
    KeepPlaying();
    for (int move = 0; move < movesPerLevel; ++move) {
      std::vector<Move> moves;
      // With no move left the hint finder reshuffles the board.
      const double give_up = engine::Time::time() + 20;
      while ((moves = AcceptedMoves()).empty() || lm->GameStatus != GameState::Playing || lm->DragBlocked()) {
        ASSERT_LT(engine::Time::time(), give_up) << "level " << level << " stuck\n" << Picture();
        StepFrames(1);
      }
      const Move m = moves[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(moves.size())))];
      const int before = lm->moveID;
      Swap(m.col, m.row, m.dir);
      ASSERT_TRUE(Settle(120)) << "level " << level << ", move " << move << "\n" << Picture();
      ASSERT_EQ(lm->moveID, before + 1) << "the swap was judged differently\n" << Picture();
      CheckBoard(level, move);
      KeepPlaying();
      ++played;
    }
  }
  EXPECT_EQ(played, 2000);
}

}  // namespace
}  // namespace quince::test
