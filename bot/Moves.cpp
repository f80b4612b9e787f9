/*
 * Translates the live board into the bot's plain data. ReadBoard copies cells and pieces into
 * values, while LegalSwaps tries each cell in four directions through Accepted, which asks the
 * live squares and leaves the verdict to JudgeSwap.
 */
#include "bot/Moves.h"

#include "board/Item.h"
#include "board/JellyLayer.h"
#include "board/Square.h"
#include "match/SwapRule.h"
#include "session/LevelManager.h"

namespace bot {

BoardView ReadBoard(const LevelManager& lm) {
  BoardView v;
  v.cols = lm.maxCols;
  v.rows = lm.maxRows;
  v.cells.assign(static_cast<std::size_t>(v.cols * v.rows), CellView{});
  for (int r = 0; r < v.rows; ++r)
    for (int c = 0; c < v.cols; ++c) {
      const Square* s = lm.board->GetSquare(c, r);
      // A hole keeps the defaults: it does not exist and has colour -1.
      if (!s || s->IsNone()) continue;
      CellView& cell = v.at(c, r);
      cell.exists = true;
      cell.receives = s->CanGoInto();
      cell.wire = s->type == SquareTypes::WIREBLOCK;
      cell.breakable = s->IsHaveDestroybleObstacle();
      cell.thriving = s->type == SquareTypes::THRIVING;
      for (const auto& layer : s->block)
        if (layer && layer->GetComponent<JellyLayer>()) ++cell.jelly;
      // A piece being destroyed is left out, so its cell reads as empty.
      if (const Item* p = s->item.get(); p && !p->destroying) {
        cell.color = p->COLOR;
        cell.kind = p->currentType;
      }
    }
  return v;
}

bool Accepted(LevelManager& lm, const Swap& s) {
  Square* a = lm.board->GetSquare(s.col, s.row);
  Square* b = lm.board->GetSquare(s.toCol, s.toRow);
  // LegalSwaps does no bounds check, so edge cells ask for column -1 too; a null square is refused
  // here.
  if (!a || !b || !a->item || !b->item || !a->CanGoOut() || !b->CanGoOut()) return false;
  return JudgeSwap(*a, *b).Stands(false);
}

std::vector<Swap> LegalSwaps(LevelManager& lm) {
  std::vector<Swap> moves;
  constexpr int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int r = 0; r < lm.maxRows; ++r)
    for (int c = 0; c < lm.maxCols; ++c)
      for (const auto& d : steps) {
        const Swap s{c, r, c + d[0], r + d[1]};
        if (Accepted(lm, s)) moves.push_back(s);
      }
  return moves;
}

}  // namespace bot
