/*
 * Refreshes the continue offer each time it is enabled: it copies cost, words and picture from the
 * current LevelManager, then sets a tick or cross per goal slot. Children are found by path from
 * this component's object, and missing ones are skipped.
 */
#include "ui/PreFailed.h"

#include "platform/engine/GameObject.h"
#include "session/LevelManager.h"
#include "ui/ScoreGoal.h"

namespace {
engine::GameObject* Child(engine::GameObject* root, std::string_view path) {
  engine::Transform* t = root->transform().Find(path);
  return t ? t->gameObject() : nullptr;
}

void ShowSlot(engine::GameObject* root, int slot, bool checked) {
  const std::string n = std::to_string(slot);
  // Both marks are set together, so a slot shows exactly one of them.
  if (engine::GameObject* check = Child(root, "Banner/Targets/TargetCheck" + n)) check->SetActive(checked);
  if (engine::GameObject* uncheck = Child(root, "Banner/Targets/TargetUnCheck" + n)) uncheck->SetActive(!checked);
}
}  // namespace

void PreFailed::OnEnable() {
  LevelManager* lm = LevelManager::THIS.get();
  if (!lm) return;
  FailedCost = lm->FailedCost;
  if (engine::GameObject* price = Child(gameObject(), "Buy/Price"))
    if (auto* t = price->GetComponent<render::Text>()) t->text = std::to_string(FailedCost);
  // One flag picks picture, title and offer text, so they cannot disagree.
  const bool moves = lm->limitType == LIMIT::MOVES;
  if (buyButton) buyButton->sprite = buyButtons[moves ? 0 : 1];
  if (title) title->text = moves ? "Out of moves!" : "Out of time!";
  if (offerText)
    offerText->text = moves ? "+" + std::to_string(lm->ExtraFailedMoves) + " moves" : "+" + std::to_string(lm->ExtraFailedSecs) + " s";
  // The offer is paid in gems, so it stays on sale when real-money purchases are off.
  SetTargets();
}

void PreFailed::SetTargets() {
  LevelManager* lm = LevelManager::THIS.get();
  if (!lm) return;
  engine::GameObject* root = gameObject();
  const bool scoreReached = LevelManager::Score >= lm->star1;
  ShowSlot(root, 2, scoreReached);
  bool goalMet = true;
  switch (lm->target) {
    case Target::COLLECT:
    // The counts are what is still to collect, so {0, 2} is unmet and {0, 0} is met.
    case Target::INGREDIENT: goalMet = !(lm->ingrCountTarget[0] > 0 || lm->ingrCountTarget[1] > 0); break;
    case Target::SCORE: goalMet = LevelManager::Score >= ScoreGoal(*lm); break;
    case Target::BLOCKS: goalMet = lm->TargetBlocks() < 1; break;
  }
  ShowSlot(root, 1, goalMet);
}
