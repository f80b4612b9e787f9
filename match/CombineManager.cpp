/*
 * Searches the board for runs in two passes, rows first and then columns, and turns them into the
 * groups a cascade round clears. Each pass adds a piece to its neighbour's group through `dic`,
 * which holds the latest group of each piece; groups that reach three are noted in `tempCombines`.
 * Because the column pass overwrites `dic` while the row groups keep their item lists,
 * CheckCombines can find crossing runs by looking up a row group's pieces. GetCombine then marks
 * one piece of a group with the special kind it leaves. Groups live in `store_` and are reused, so
 * a Combine pointer holds only until the next GetCombine.
 */
#include "match/CombineManager.h"

#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "board/Item.h"
#include "board/Square.h"
#include "match/Cascade.h"
#include "platform/engine/Random.h"

using engine::Random;
using engine::Vec2;

namespace {
// A piece without a cell gets (-1, -1), which lies left of and above every real cell.
Vec2 CellOf(const Item* p) {
  const Square* s = p ? p->square.get() : nullptr;
  return s ? Vec2(static_cast<float>(s->col), static_cast<float>(s->row)) : Vec2(-1, -1);
}

bool Contains(const std::vector<Combine*>& list, const Combine* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}
}  // namespace

bool Combine::CompareColumns(const Item* p) const {
  return CellOf(p).x > CellOf(PreviousItem()).x;
}

bool Combine::CompareRows(const Item* p) const {
  return CellOf(p).y > CellOf(PreviousItem()).y;
}

// A column of three counts as follows: the first piece finds an empty list and makes hCount 1, the
// line near the end lifts vCount to 1, and the next two raise it to 3. Without that lift the
// column would end at 2 and not count as a run. The piece is appended last, since the comparisons
// need the previous one at the back of the list.
void Combine::AddingItem(Item* p) {
  addingItem = p;
  const Vec2 at = CellOf(p);
  if (items.empty() || CompareColumns(p)) {
    // A piece further right continues the row unless it sits in another row.
    if (latestItemPositionH.y > -1 && latestItemPositionH.y != at.y)
      hCount = 1;
    else
      ++hCount;
    latestItemPositionH = at;
  } else if (CompareRows(p)) {
    if (latestItemPositionV.x > -1 && latestItemPositionV.x != at.x)
      vCount = 1;
    else
      ++vCount;
    latestItemPositionV = at;
  }
  if (hCount >= 1 && vCount == 0) vCount = 1;
  items.push_back(p);
}

// The store holds pointers, so growing it leaves the groups already handed out where they are. A
// reused group still carries the last search's pieces and counts until it is reset here.
Combine* CombineManager::NewCombine() {
  if (used_ == store_.size()) store_.push_back(std::make_unique<Combine>());
  Combine* c = store_[used_++].get();
  *c = Combine{};
  return c;
}

std::vector<std::vector<Item*>> CombineManager::GetCombine() {
  std::vector<std::vector<Item*>> result;
  const Board& board = cascade_.board();
  maxCols = board.cols();
  maxRows = board.rows();
  // These lists point into `store_`, so they are emptied together with the reset of `used_`.
  combines.clear();
  tempCombines.clear();
  dic.clear();
  used_ = 0;

  vChecking = false;
  // Going left to right means the left neighbour is already in `dic` when a piece looks for its
  // group.
  for (int row = 0; row < maxRows; ++row)
    for (int col = 0; col < maxCols; ++col)
      if (Square* s = board.GetSquare(col, row); s && s->item) CheckMatches(s->item.get());
  vChecking = true;
  for (int col = 0; col < maxCols; ++col)
    for (int row = 0; row < maxRows; ++row)
      if (Square* s = board.GetSquare(col, row); s && s->item) CheckMatches(s->item.get());
  CheckCombines();

  for (Combine* c : combines) {
    if (c->nextType != ItemsTypes::NONE && !c->items.empty()) {
      // Range leaves out its upper bound, so the index stays inside the list. This random pick
      // stands when no swapped piece belongs to the group.
      Item* chosen = c->items[static_cast<std::size_t>(Random::Range(0, static_cast<int>(c->items.size())))];
      // The swapped piece of the move takes the special piece when it is in the group; the partner
      // instead when the dragged piece is of another colour.
      if (Item* dragged = cascade_.lastDraggedItem.get()) {
        Item* d = dragged->COLOR != chosen->COLOR ? cascade_.lastSwitchedItem.get() : dragged;
        if (d && std::find(c->items.begin(), c->items.end(), d) != c->items.end()) chosen = d;
      }
      // The piece carries the kind until it is cleared; DestroyCor then leaves the special piece
      // in its cell.
      chosen->nextType = c->nextType;
    }
    result.push_back(c->items);
  }
  return result;
}

void CombineManager::CheckMatches(Item* item) { AddItemToCombine(FindCombine(item), item); }

Combine* CombineManager::FindCombine(Item* item) {
  if (!vChecking) {
    if (Item* left = item->GetLeftItem(); CheckColor(item, left)) return FindCombineInDic(left);
  } else {
    if (Item* top = item->GetTopItem(); CheckColor(item, top)) return FindCombineInDic(top);
  }
  return NewCombine();
}

Combine* CombineManager::FindCombineInDic(const Item* item) {
  auto it = dic.find(item);
  return it != dic.end() ? it->second : NewCombine();
}

bool CombineManager::CheckColor(const Item* item, const Item* nextItem) {
  return nextItem && item && nextItem->COLOR == item->COLOR && nextItem->currentType != ItemsTypes::BOMB &&
         nextItem->currentType != ItemsTypes::INGREDIENT;
}

// A run is noted when its third piece arrives; a fourth or fifth only grows the same group, and
// the Contains test keeps it from being listed twice.
void CombineManager::AddItemToCombine(Combine* combine, Item* item) {
  combine->AddingItem(item);
  dic[item] = combine;
  if ((combine->hCount > 2 || combine->vCount >= 3) && !Contains(tempCombines, combine))
    tempCombines.push_back(combine);
}

// Crossing runs are merged first, so that the second loop adds just the runs that were not used up
// by a merge.
void CombineManager::CheckCombines() {
  std::vector<Combine*> usedCombines;
  if (tempCombines.size() >= 2) {
    for (Combine* g : tempCombines) {
      // The items list of g does not change while it is walked: merges build new groups.
      for (Item* p : g->items) {
        Combine* g2 = FindCombineInDic(p);
        if (g2 == g || Contains(usedCombines, g2) || Contains(usedCombines, g)) continue;
        // A piece of a row run usually has a column group of only one or two pieces, which is no
        // run to merge with.
        if (!IsCombineMatchThree(g2)) continue;
        usedCombines.push_back(g2);
        usedCombines.push_back(g);
        Combine* merged = MergeCombines(g, g2);
        combines.push_back(merged);
        // Later lookups of these pieces must find the merged group rather than its two parts.
        for (Item* q : g->items) dic[q] = merged;
        for (Item* q : g2->items) dic[q] = merged;
        break;
      }
    }
  }
  for (Combine* g : tempCombines) {
    if (Contains(combines, g) || !IsCombineMatchThree(g) || Contains(usedCombines, g)) continue;
    combines.push_back(g);
    g->nextType = SetNextItemType(g);
  }
}

// Each run counts 1 across its own direction, and the - 1 removes it: a row (3, 1) and a column
// (1, 3) give 3 and 3, which makes a package.
Combine* CombineManager::MergeCombines(Combine* a, Combine* b) {
  Combine* m = NewCombine();
  m->hCount = a->hCount + b->hCount - 1;
  m->vCount = a->vCount + b->vCount - 1;
  m->items = a->items;
  m->items.insert(m->items.end(), b->items.begin(), b->items.end());
  m->nextType = SetNextItemType(m);
  return m;
}

// The order of the tests decides: (5, 3) is a colour bomb although it also crosses, and (4, 3) is
// a package, not a striped piece.
ItemsTypes CombineManager::SetNextItemType(const Combine* combine) const {
  const int h = combine->hCount, v = combine->vCount;
  if (h > 4 || v > 4) return ItemsTypes::BOMB;
  if (h >= 3 && v >= 3) return ItemsTypes::PACKAGE;
  if (h == 4 || v == 4) {
    // A mostly sideways drag gives a horizontal stripe; equal parts give a vertical one. Without a
    // dragged piece the direction is drawn at random.
    if (Item* dragged = cascade_.lastDraggedItem.get())
      return std::abs(dragged->moveDirection.x) > std::abs(dragged->moveDirection.y) ? ItemsTypes::HORIZONTAL_STRIPPED
                                                                                    : ItemsTypes::VERTICAL_STRIPPED;
    return Random::Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPPED : ItemsTypes::HORIZONTAL_STRIPPED;
  }
  return ItemsTypes::NONE;
}
