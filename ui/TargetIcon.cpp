#include "ui/TargetIcon.h"

#include "session/LevelManager.h"
#include "ui/TargetText.h"

void TargetIcon::SetTarget(const TargetObject& record) {
  if (checkObject) checkObject->gameObject()->SetActive(false);
  // A goal without a picture (a score goal) keeps the icon's own.
  if (imageRenderer && record.icon) imageRenderer->sprite = record.icon;
  count = record.targetCount;
  if (textObj) textObj->text = std::to_string(record.targetCount);
  LevelManager* lm = LevelManager::THIS.get();
  switch (record.type) {
    case Target::SCORE:
      // A score goal keeps the first star's score in count, not the record's target, and
      // GetScoreTarget subtracts from that; the label just reads 1.
      count = lm ? lm->star1 : count;
      if (textObj) textObj->text = "1";
      break;
    case Target::COLLECT:
    case Target::INGREDIENT:
    case Target::BLOCKS:
      if (textObj)
        if (auto* label = textObj->GetComponent<TargetText>()) {
          // The label may call the function after the icon is gone; the reference then tests false
          // and the text becomes empty.
          engine::Ref<TargetIcon> self(this);
          label->TextUpdate = [self] { return self ? self->GetCount() : std::string(); };
        }
      break;
  }
}

bool TargetIcon::Shows(const TargetObject& record) const {
  // Names are compared, so separate sprite objects with the same name match. A record without a
  // picture never matches.
  return record.icon && imageRenderer && imageRenderer->sprite && record.icon->name == imageRenderer->sprite->name;
}

TargetIcon::TargetObject* TargetIcon::target() {
  LevelManager* lm = LevelManager::THIS.get();
  if (!lm) return nullptr;
  auto& list = lm->targetObject;
  // The cached entry holds while the session's list still has it (a new level's list may not).
  if (index_ >= 0 && static_cast<std::size_t>(index_) < list.size() && Shows(list[static_cast<std::size_t>(index_)]))
    return &list[static_cast<std::size_t>(index_)];
  index_ = -1;
  // The first match wins when two goals share a picture name.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (Shows(list[i])) {
      index_ = static_cast<int>(i);
      return &list[i];
    }
  return nullptr;
}

void TargetIcon::target(TargetObject* record) {
  // A record that is not an element of the session's list leaves -1, and the next lookup goes by
  // picture again. The comparison is by address, so a copy of an element does not count.
  index_ = -1;
  LevelManager* lm = LevelManager::THIS.get();
  if (!lm || !record) return;
  for (std::size_t i = 0; i < lm->targetObject.size(); ++i)
    if (&lm->targetObject[i] == record) index_ = static_cast<int>(i);
}

std::string TargetIcon::GetCount() {
  TargetObject* t = target();
  // Collecting past the target shows 0: 10 wanted and 12 collected would otherwise give -2.
  return t ? std::to_string(std::max(t->targetCount - t->countCollected, 0)) : std::string();
}

std::string TargetIcon::GetBlocks() const {
  LevelManager* lm = LevelManager::THIS.get();
  return lm ? std::to_string(lm->TargetBlocks()) : std::string();
}

// Goes below zero once the score has passed count.
int TargetIcon::GetScoreTarget() const { return count - LevelManager::Score; }

void TargetIcon::SetCheck() {
  if (!checkObject) return;
  checkObject->sprite = checkUncheck[0];
  checkObject->gameObject()->SetActive(true);
  if (textObj) textObj->gameObject()->SetActive(false);
}

void TargetIcon::SetFailed() {
  if (!checkObject) return;
  checkObject->sprite = checkUncheck[1];
  checkObject->gameObject()->SetActive(true);
  if (textObj) textObj->gameObject()->SetActive(false);
}

void TargetIcon::SetContinue() {
  if (checkObject) checkObject->gameObject()->SetActive(false);
  if (textObj) textObj->gameObject()->SetActive(true);
}

void TargetIcon::Update() {
  LevelManager* lm = LevelManager::THIS.get();
  TargetObject* t = target();
  if (t && t->targetCount - t->countCollected <= 0) {
    SetCheck();
  } else if (lm && (lm->GameStatus == GameState::PreFailed || lm->GameStatus == GameState::GameOver)) {
    SetFailed();
  } else if (checkObject && checkObject->gameObject()->activeSelf() &&
             (t || checkObject->sprite == checkUncheck[1])) {
    // Play goes on after the offer (gems or a video): the cross gives way to the count again, also
    // on an icon that has no live record of its own (a score goal keeps its own picture).
    SetContinue();
  }
}
