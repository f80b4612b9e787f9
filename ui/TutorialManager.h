#pragma once
// Level 1's lesson: once the board is ready, the pieces of one possible move are raised above a
// dimming overlay; the first press during play takes the overlay away for good.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

class Item;

class TutorialManager : public engine::Behaviour {
 public:
  std::vector<engine::Ref<Item>> items;
  engine::Ref<engine::GameObject> tutorial;  // the overlay (with the hand)
  bool showed = false;

  void OnEnable() override;
  void OnDisable() override;

  void CheckNewTarget();
  void DisableTutorial();
  void ShowStarsTutorial();
  void ChangeLayerNum(int num);
  std::vector<engine::Vec3> GetItemsPositions() const;
  // Orders the move's pieces from the farthest to the nearest of the first one.
  bool SortByDistance(const Item* a, const Item* b) const;
  engine::Routine WaitForCombine();

 private:
  int loadedToken_ = 0, pressToken_ = 0;
  engine::Vec3 sortAnchor_;
};
