#pragma once
// The grid of a level: its cells in row-major order (cell (col, row) is entry row × cols + col,
// row 0 at the top) and every look-up on them. Cells keep a handle on their board, so neighbours,
// lines and areas are found here and nowhere else.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class BoardRules;
class Item;
class Square;

// The two directions of a line through the board.
enum class Line { Row, Column };

class Board {
 public:
  // What the board reports to; null once the session that made it is gone.
  BoardRules* rules = nullptr;
  std::vector<engine::Ref<Square>> cells;

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  // A new grid of that size with no cells yet.
  void Reset(int cols, int rows);

  // The one grid look-up: safe clamps to the board; unsafe gives no cell outside it. (Here, so the
  // scans that call it per cell can inline it.)
  Square* GetSquare(int col, int row, bool safe = false) const {
    if (cols_ <= 0 || rows_ <= 0) return nullptr;
    if (safe) {
      col = std::clamp(col, 0, cols_ - 1);
      row = std::clamp(row, 0, rows_ - 1);
    } else if (col < 0 || row < 0 || col >= cols_ || row >= rows_) {
      return nullptr;
    }
    const auto index = static_cast<std::size_t>(row * cols_ + col);
    return index < cells.size() ? cells[index].get() : nullptr;
  }
  // The cell (dCol, dRow) away from `from`. Unsafe, it is none outside the board; safe, a step past
  // an edge is clamped back onto the board.
  Square* Neighbour(const Square& from, int dCol, int dRow, bool safe = false) const;

  // The pieces along row or column `index` (clamped), one entry per cell, null where none.
  std::vector<Item*> Pieces(Line line, int index) const;
  // The cells along that line that hold a destroyable obstacle.
  std::vector<Square*> Obstacles(Line line, int index) const;
  // Per column, the lowest cell that is not a hole.
  std::vector<Square*> BottomRow() const;
  // Every cell's piece in row-major order, null where none.
  std::vector<Item*> Items() const;
  // The pieces of the 3 × 3 block around the cell, clamped at the edges.
  std::vector<Item*> ItemsAround(const Square* square) const;
  // (col, row) of the cell or of the piece's cell; (-1, -1) for none.
  static engine::Vec2 Position(const Square* square);
  static engine::Vec2 Position(const Item* item);

  // Every enterable empty cell gets a piece: dropped in from above (falling; not under a block) or
  // placed on it.
  void GenerateNewItems(bool falling = true);

  // Shown pieces (and decorations) whose picture has this name.
  static int CountPictures(const std::string& spriteName);

  // Every piece made for this board (Square::GenItem) is noted here.
  void AddPiece(Item* piece);
  // The pieces made for this board that still exist and are shown, oldest first (the order the
  // scene keeps them in): the board-wide scans use this, not a search of the scene.
  std::vector<Item*> LivePieces() const;
  // The first of those; null when none is shown.
  Item* FirstLivePiece() const;

 private:
  int cols_ = 0, rows_ = 0;
  // Pieces of earlier levels drop out once they are gone.
  mutable std::vector<engine::Ref<Item>> pieces_;
};
