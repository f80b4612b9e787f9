#pragma once
// The swaps a player can make on the board as it stands, judged as the swap judges them, and a
// plain copy of the board that the policies weigh moves on without touching the game.
#include <vector>

#include "levels/LevelTypes.h"

class LevelManager;

namespace bot {

struct Swap {
  int col = 0, row = 0;      // the piece dragged
  int toCol = 0, toRow = 0;  // the neighbour it is dragged onto
  bool operator==(const Swap&) const = default;
};

// One cell as the policies see it.
struct CellView {
  bool exists = false;    // a cell (not a hole)
  bool receives = false;  // a piece may come into it
  bool wire = false;      // a cage holds its piece
  bool breakable = false; // a solid or thriving block that a clear beside it breaks
  bool thriving = false;
  int jelly = 0;          // jelly layers under everything else
  int color = -1;         // the piece's colour; -1 without a piece
  ItemsTypes kind = ItemsTypes::NONE;
  bool piece() const { return color >= 0; }
};

struct BoardView {
  int cols = 0, rows = 0;
  std::vector<CellView> cells;  // row-major
  bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < cols && r < rows; }
  CellView& at(int c, int r) { return cells[static_cast<std::size_t>(r * cols + c)]; }
  const CellView& at(int c, int r) const { return cells[static_cast<std::size_t>(r * cols + c)]; }
};

BoardView ReadBoard(const LevelManager& lm);

// Every swap the game accepts now (a line is made, or special pieces are swapped together), from
// every piece in each of the four directions, top row first.
std::vector<Swap> LegalSwaps(LevelManager& lm);

// Whether the game would accept dragging (col, row) onto (toCol, toRow).
bool Accepted(LevelManager& lm, const Swap& s);

}  // namespace bot
