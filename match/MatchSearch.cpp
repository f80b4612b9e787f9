// The run search around a cell and over the board, and the entry points that start a cascade.
#include <algorithm>

#include "board/Item.h"
#include "board/Square.h"
#include "session/LevelManager.h"

namespace {
bool Holds(const std::vector<Item*>& list, const Item* p) { return std::find(list.begin(), list.end(), p) != list.end(); }
}  // namespace

std::vector<Item*>& Square::FindMoreMatches(int c, std::vector<Item*>& counted, FindSeparating separating,
                                            std::vector<Item*>* global) {
  Item* p = item.get();
  const LevelManager* lm = LevelManager::THIS.get();
  if (!p || p->destroying || p->COLOR != c || Holds(counted, p) || p->currentType == ItemsTypes::BOMB ||
      p->currentType == ItemsTypes::INGREDIENT || (lm && lm->onlyFalling && !p->justCreatedItem))
    return counted;
  counted.push_back(p);
  if (separating == FindSeparating::HORIZONTAL) {
    if (Square* left = GetNeighborLeft()) left->FindMoreMatches(c, counted, separating, global);
    if (Square* right = GetNeighborRight()) right->FindMoreMatches(c, counted, separating, global);
  } else if (separating == FindSeparating::VERTICAL) {
    if (Square* top = GetNeighborTop()) top->FindMoreMatches(c, counted, separating, global);
    if (Square* bottom = GetNeighborBottom()) bottom->FindMoreMatches(c, counted, separating, global);
  }
  return counted;
}

std::vector<Item*> Square::FindMatchesAround(FindSeparating separating, int matches, std::vector<Item*>* global) {
  std::vector<Item*> counted;
  Item* p = item.get();
  if (!p) return counted;
  std::vector<Item*> ownGlobal;
  if (!global) global = &ownGlobal;
  LevelManager* lm = LevelManager::THIS.get();
  const auto minimum = static_cast<std::size_t>(std::max(matches, 0));
  auto mark = [&] {
    // Every walk marks what it met, so the board search does not start again from those pieces.
    if (lm) lm->countedSquares.insert(lm->countedSquares.end(), counted.begin(), counted.end());
    if (counted.size() < minimum) counted.clear();
  };
  // The column first; when it is a run it stays, and the row walk then stops at once.
  if (separating != FindSeparating::HORIZONTAL) {
    FindMoreMatches(p->COLOR, counted, FindSeparating::VERTICAL, global);
    mark();
  }
  if (separating != FindSeparating::VERTICAL) {
    FindMoreMatches(p->COLOR, counted, FindSeparating::HORIZONTAL, global);
    mark();
  }
  return counted;
}

std::vector<std::vector<Item*>> LevelManager::GetMatches(FindSeparating separating, int matches) {
  newCombines.clear();
  countedSquares.clear();
  const auto minimum = static_cast<std::size_t>(std::max(matches, 0));
  for (int col = 0; col < maxCols; ++col)
    for (int row = 0; row < maxRows; ++row) {
      Square* s = GetSquare(col, row);
      Item* p = s ? s->item.get() : nullptr;
      if (!p || Holds(countedSquares, p)) continue;
      std::vector<Item*> run = s->FindMatchesAround(separating, matches);
      if (!run.empty() && run.size() >= minimum) newCombines.push_back(std::move(run));
    }
  return newCombines;
}

void LevelManager::FindMatches() { StartCoroutine(FallingDown()); }

engine::Routine LevelManager::FindMatchDelay() {
  co_await engine::WaitForSeconds(0.2f);
  FindMatches();
}
