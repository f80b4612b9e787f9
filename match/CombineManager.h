#pragma once
// Groups the runs of one cascade step: every horizontal and vertical run of three or more, crossing
// runs merged into one group, and for each group the special piece it leaves and where it goes.
#include <memory>
#include <unordered_map>
#include <vector>

#include "levels/LevelTypes.h"
#include "platform/engine/Math.h"

class Cascade;
class Item;

// One group being counted. A horizontal run of n ends as (hCount n, vCount 1), a vertical one as
// (hCount 1, vCount n); a merge of crossing runs h and v as (h, v).
class Combine {
 public:
  Item* addingItem = nullptr;
  std::vector<Item*> items;  // in order of addition; a merged group may hold the crossing piece twice
  int vCount = 0;
  int hCount = 0;
  engine::Vec2 latestItemPositionH{-1, -1};
  engine::Vec2 latestItemPositionV{-1, -1};
  ItemsTypes nextType = ItemsTypes::NONE;

  Item* AddingItem() const { return addingItem; }
  // Counts the piece into the run lengths, then appends it.
  void AddingItem(Item* p);
  // p lies right of / below the last piece added.
  bool CompareColumns(const Item* p) const;
  bool CompareRows(const Item* p) const;
  Item* PreviousItem() const { return items.empty() ? nullptr : items.back(); }
};

class CombineManager {
 public:
  // Groups the runs of this cascade's board (the swap's pieces take the special pieces).
  explicit CombineManager(const Cascade& cascade) : cascade_(cascade) {}

  std::vector<Combine*> combines;
  std::vector<Combine*> tempCombines;
  std::unordered_map<const Item*, Combine*> dic;
  int maxCols = 0;
  int maxRows = 0;
  bool vChecking = false;

  // The groups to clear, each followed by its pieces; chooses the piece of each group that becomes
  // the group's special piece.
  std::vector<std::vector<Item*>> GetCombine();

  // Puts the piece into the group of its left (row pass) or upper (column pass) neighbour, or a new one.
  void CheckMatches(Item* item);
  Combine* FindCombine(Item* item);
  Combine* FindCombineInDic(const Item* item);
  static bool CheckColor(const Item* item, const Item* nextItem);
  void AddItemToCombine(Combine* combine, Item* item);
  void CheckCombines();
  Combine* MergeCombines(Combine* a, Combine* b);
  ItemsTypes SetNextItemType(const Combine* combine) const;
  static bool IsCombineMatchThree(const Combine* combine) { return combine->hCount > 2 || combine->vCount > 2; }

 private:
  Combine* NewCombine();
  const Cascade& cascade_;
  // Every group of the current search; reused between searches.
  std::vector<std::unique_ptr<Combine>> store_;
  std::size_t used_ = 0;
};
