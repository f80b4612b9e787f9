/*
 * Answers look-ups on the level's grid and fills its empty cells. Cell scans go through GetSquare,
 * so they depend on the size and the cell list that Reset sets together; until the cells are
 * filled in, they find nothing. The pieces made for the board are kept in a second list, which
 * Reset leaves alone and which LivePieces and FirstLivePiece read without touching the grid.
 */
#include "board/Board.h"

#include <algorithm>

#include "board/Item.h"
#include "board/Square.h"
#include "platform/render/SpriteRenderer.h"

void Board::Reset(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  cells.assign(static_cast<std::size_t>(std::max(rows * cols, 0)), nullptr);
}

void Board::AddPiece(Item* piece) {
  if (piece) pieces_.emplace_back(piece);
}

std::vector<Item*> Board::LivePieces() const {
  // Handles of destroyed pieces are dropped here, before the loop below dereferences each one
  // unchecked; the list is mutable so that this const method can do it.
  std::erase_if(pieces_, [](const engine::Ref<Item>& p) { return !p; });
  std::vector<Item*> out;
  out.reserve(pieces_.size());
  for (const engine::Ref<Item>& p : pieces_)
    if (p->gameObject()->activeInHierarchy()) out.push_back(p.get());
  return out;
}

Item* Board::FirstLivePiece() const {
  for (const engine::Ref<Item>& p : pieces_)
    if (Item* piece = p.get(); piece && piece->gameObject()->activeInHierarchy()) return piece;
  return nullptr;
}

Square* Board::Neighbour(const Square& from, int dCol, int dRow, bool safe) const {
  return GetSquare(from.col + dCol, from.row + dRow, safe);
}

std::vector<Item*> Board::Pieces(Line line, int index) const {
  std::vector<Item*> out;
  const int length = line == Line::Row ? cols_ : rows_;
  for (int i = 0; i < length; ++i) {
    // The safe look-up clamps `index`, so a line past the edge reads the edge line: row 9 of a
    // 9-row board gives row 8.
    Square* s = line == Line::Row ? GetSquare(i, index, true) : GetSquare(index, i, true);
    out.push_back(s ? s->item.get() : nullptr);
  }
  return out;
}

std::vector<Square*> Board::Obstacles(Line line, int index) const {
  std::vector<Square*> out;
  const int length = line == Line::Row ? cols_ : rows_;
  for (int i = 0; i < length; ++i) {
    Square* s = line == Line::Row ? GetSquare(i, index, true) : GetSquare(index, i, true);
    if (s && s->IsHaveDestroybleObstacle()) out.push_back(s);
  }
  return out;
}

std::vector<Square*> Board::BottomRow() const {
  std::vector<Square*> out;
  for (int col = 0; col < cols_; ++col)
    for (int row = rows_ - 1; row >= 0; --row)
      if (Square* s = GetSquare(col, row); s && !s->IsNone()) {
        // The first cell from the bottom that is not a hole ends the column. A column of holes
        // adds nothing, so an entry's position need not be its column number.
        out.push_back(s);
        break;
      }
  return out;
}

std::vector<Item*> Board::Items() const {
  std::vector<Item*> out;
  for (int row = 0; row < rows_; ++row)
    for (int col = 0; col < cols_; ++col) {
      Square* s = GetSquare(col, row);
      out.push_back(s ? s->item.get() : nullptr);
    }
  return out;
}

std::vector<Item*> Board::ItemsAround(const Square* square) const {
  std::vector<Item*> out;
  if (!square) return out;
  for (int row = square->row - 1; row <= square->row + 1; ++row)
    for (int col = square->col - 1; col <= square->col + 1; ++col) {
      // Clamping repeats edge cells to keep nine entries: around (0, 0), that cell comes four
      // times, (1, 0) and (0, 1) twice, (1, 1) once.
      Square* s = GetSquare(col, row, true);
      out.push_back(s ? s->item.get() : nullptr);
    }
  return out;
}

engine::Vec2 Board::Position(const Square* square) {
  return square ? engine::Vec2(static_cast<float>(square->col), static_cast<float>(square->row)) : engine::Vec2(-1, -1);
}

engine::Vec2 Board::Position(const Item* item) { return Position(item ? item->square.get() : nullptr); }

void Board::GenerateNewItems(bool falling) {
  for (int col = 0; col < cols_; ++col)
    for (int row = rows_ - 1; row >= 0; --row) {
      Square* sq = GetSquare(col, row);
      if (!sq || sq->IsNone() || !sq->CanGoInto() || sq->item) continue;
      // Only falling pieces are held back by a block above; with `falling` false the cell is
      // filled regardless.
      if (falling && sq->IsHaveSolidAbove()) continue;
      sq->GenItem(falling);
    }
}

int Board::CountPictures(const std::string& spriteName) {
  int n = 0;
  for (const render::SpriteRenderer* r : render::SpriteRenderer::all())
    if (r->sprite && r->sprite->name == spriteName && r->gameObject() && r->gameObject()->activeInHierarchy() &&
        !r->gameObject()->destroyPending())
      ++n;
  return n;
}
