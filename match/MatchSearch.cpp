// The run search around a cell and over the board.
#include <algorithm>

#include "board/Board.h"
#include "board/Item.h"
#include "board/Square.h"
#include "match/Cascade.h"
#include "match/MatchSearch.h"

namespace {
// Finds runs of same-coloured pieces by walking from a cell to its neighbours along one axis and
// gathering them in one shared list. FindMatchesAround tries the column and then the row, and
// Cascade::GetMatches repeats that from each cell whose piece no earlier walk has met. Pieces are
// read from the cells themselves, so a swap can be judged by exchanging the cells' items first.
bool Holds(const std::vector<Item*>& list, const Item* p) { return std::find(list.begin(), list.end(), p) != list.end(); }
}  // namespace

namespace match_search {

std::vector<Item*>& FindMoreMatches(const Square& square, int c, std::vector<Item*>& counted, FindSeparating separating,
                                    std::vector<Item*>* global) {
  Item* p = square.item.get();
  const Cascade* cascade = Cascade::For(square.board.get());
  // The Holds test ends the recursion, since each neighbour also walks back the way it came. From
  // the middle of a row 2 2 2 5 with c = 2, the list becomes middle, left, right, and the 5 stops
  // the walk. Bombs and ingredients break a run even when their colour matches.
  if (!p || p->destroying || p->COLOR != c || Holds(counted, p) || p->currentType == ItemsTypes::BOMB ||
      p->currentType == ItemsTypes::INGREDIENT || (cascade && cascade->onlyFalling && !p->justCreatedItem))
    return counted;
  counted.push_back(p);
  if (separating == FindSeparating::HORIZONTAL) {
    if (Square* left = square.GetNeighborLeft()) FindMoreMatches(*left, c, counted, separating, global);
    if (Square* right = square.GetNeighborRight()) FindMoreMatches(*right, c, counted, separating, global);
  } else if (separating == FindSeparating::VERTICAL) {
    if (Square* top = square.GetNeighborTop()) FindMoreMatches(*top, c, counted, separating, global);
    if (Square* bottom = square.GetNeighborBottom()) FindMoreMatches(*bottom, c, counted, separating, global);
  }
  return counted;
}

std::vector<Item*> FindMatchesAround(const Square& square, FindSeparating separating, int matches,
                                     std::vector<Item*>* global) {
  std::vector<Item*> counted;
  Item* p = square.item.get();
  if (!p) return counted;
  std::vector<Item*> ownGlobal;
  if (!global) global = &ownGlobal;
  Cascade* cascade = Cascade::For(square.board.get());
  const auto minimum = static_cast<std::size_t>(std::max(matches, 0));
  auto mark = [&] {
    // Every walk marks what it met, so the board search does not start again from those pieces.
    if (cascade) cascade->countedSquares.insert(counted.begin(), counted.end());
    // A short column must be dropped before the row walk: with the start piece still listed, that
    // walk would stop at once. A column of 2 and a row of 3 thus give the 3 row pieces.
    if (counted.size() < minimum) counted.clear();
  };
  // The column first; when it is a run it stays, and the row walk then stops at once.
  if (separating != FindSeparating::HORIZONTAL) {
    FindMoreMatches(square, p->COLOR, counted, FindSeparating::VERTICAL, global);
    mark();
  }
  if (separating != FindSeparating::VERTICAL) {
    FindMoreMatches(square, p->COLOR, counted, FindSeparating::HORIZONTAL, global);
    mark();
  }
  return counted;
}

}  // namespace match_search

std::vector<std::vector<Item*>> Cascade::GetMatches(FindSeparating separating, int matches) {
  newCombines.clear();
  // Judging a swap also adds to this set, and leftovers would hide pieces from the search.
  countedSquares.clear();
  const auto minimum = static_cast<std::size_t>(std::max(matches, 0));
  for (int col = 0; col < board_->cols(); ++col)
    for (int row = 0; row < board_->rows(); ++row) {
      Square* s = board_->GetSquare(col, row);
      Item* p = s ? s->item.get() : nullptr;
      if (!p || countedSquares.contains(p)) continue;
      std::vector<Item*> run = match_search::FindMatchesAround(*s, separating, matches);
      if (!run.empty() && run.size() >= minimum) newCombines.push_back(std::move(run));
    }
  return newCombines;
}
