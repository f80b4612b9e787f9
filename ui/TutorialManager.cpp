/*
 * Waits on level 1 for the hint finder's move, then lifts that move's cells and pieces over the
 * overlay until play starts. The level-loaded event starts the wait, and the start-play event ends
 * the lesson. Both paths meet in `showed`: once it is set, neither of them brings the overlay up
 * again.
 */
#include "ui/TutorialManager.h"

#include <algorithm>
#include <cmath>

#include "board/Item.h"
#include "board/Square.h"
#include "match/AI.h"
#include "platform/render/SpriteRenderer.h"
#include "session/LevelManager.h"

namespace {

bool OnLevelOne() { return LevelManager::THIS && LevelManager::THIS->currentLevel == 1; }
// The hint finder of the live session's board.
AI* HintFinder() { return LevelManager::THIS ? LevelManager::THIS->cascade->hintFinder.get() : nullptr; }

float Distance(engine::Vec3 a, engine::Vec3 b) {
  const engine::Vec3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

void TutorialManager::OnEnable() {
  // The handlers hold a Ref and test it, so an event that comes after this component is gone does
  // nothing.
  engine::Ref<TutorialManager> self(this);
  loadedToken_ = LevelManager::OnLevelLoaded.Add([self] {
    if (self) self->CheckNewTarget();
  });
  pressToken_ = LevelManager::OnStartPlay.Add([self] {
    if (self) self->DisableTutorial();
  });
}

void TutorialManager::OnDisable() {
  LevelManager::OnLevelLoaded.Remove(loadedToken_);
  LevelManager::OnStartPlay.Remove(pressToken_);
}

void TutorialManager::CheckNewTarget() {
  if (OnLevelOne() && !showed) StartCoroutine(WaitForCombine());
}

engine::Routine TutorialManager::WaitForCombine() {
  // The hint finder fills its list once it has found a move on the still board.
  co_await engine::WaitUntil([] { return HintFinder() && !HintFinder()->nextMoveItems.empty(); });
  items = HintFinder()->nextMoveItems;
  std::erase_if(items, [](const engine::Ref<Item>& item) { return !item; });
  if (items.empty()) co_return;
  // The anchor is the first piece as found, not whichever piece the sort has moved to the front.
  sortAnchor_ = items.front()->transform().position();
  std::stable_sort(items.begin(), items.end(), [this](const engine::Ref<Item>& a, const engine::Ref<Item>& b) {
    return SortByDistance(a.get(), b.get());
  });
  // Checked again because the wait can span many frames: a press meanwhile sets `showed`, and the
  // level may have changed.
  if (OnLevelOne() && !showed) ShowStarsTutorial();
}

// The operands are swapped to get a descending order: pieces 0, 1 and 2 units from the anchor come
// out as 2, 1, 0.
bool TutorialManager::SortByDistance(const Item* a, const Item* b) const {
  return Distance(b->transform().position(), sortAnchor_) < Distance(a->transform().position(), sortAnchor_);
}

void TutorialManager::ShowStarsTutorial() {
  if (tutorial) tutorial->SetActive(true);
  ChangeLayerNum(4);
}

// Cells get `num` and pieces `num` + 2, so a piece stays above its cell: 4 gives 4 and 6, 0 gives
// 0 and 2.
void TutorialManager::ChangeLayerNum(int num) {
  for (const engine::Ref<Item>& item : items) {
    if (!item) continue;
    if (item->square)
      if (auto* cell = item->square->GetComponent<render::SpriteRenderer>()) cell->sortingOrder = num;
    if (item->sprRenderer) item->sprRenderer->sortingOrder = num + 2;
  }
}

void TutorialManager::DisableTutorial() {
  if (showed || !OnLevelOne()) return;
  ChangeLayerNum(0);
  if (tutorial) tutorial->SetActive(false);
  // Set even if the overlay never came up, so a wait that is still running shows nothing.
  showed = true;
}

std::vector<engine::Vec3> TutorialManager::GetItemsPositions() const {
  std::vector<engine::Vec3> points;
  for (const engine::Ref<Item>& item : items)
    if (item) points.push_back(item->transform().position() + engine::Vec3{1, -1, 0});
  return points;
}
