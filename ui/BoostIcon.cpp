/*
 * Turns a press on a boost button into putting an active boost back, clearing a selection, opening
 * the shop, or selecting or activating the boost, tested in that order. Selections are written to
 * the session as counts, while `check` remembers them on the icon. Update copies the stock from
 * the progress into the label and BoostCount reads it back, so the label's text decides whether a
 * press leads to the shop.
 */
#include "ui/BoostIcon.h"

#include <charconv>

#include "platform/engine/GameObject.h"
#include "progress/InitScript.h"
#include "session/LevelManager.h"
#include "session/SessionAudio.h"
#include "ui/popups/PopupSupport.h"
#include "ui/shop/BoostShop.h"

BoostIcon::BoostIcon() { RegisterMessage("ActivateBoost", [this] { ActivateBoost(); }); }

void BoostIcon::ShowChild(const char* path, bool show) const {
  if (engine::Transform* t = transform().Find(path)) t->gameObject()->SetActive(show);
}

void BoostIcon::ActivateBoost() {
  LevelManager* lm = LevelManager::THIS.get();
  if (!lm) return;
  // None is excluded so that an icon without a type can't match a session that has no active
  // boost.
  if (type != BoostType::None && lm->ActiveBoostType() == type) {
    UnCheckBoost();
    return;
  }
  // A second press on a selected boost takes its count back out of the session. Other types leave
  // `handled` false and are stopped by the `check` test below.
  if (check) {
    bool handled = true;
    switch (type) {
      case BoostType::Packages: lm->BoostPackage = 0; break;
      case BoostType::Stripes: lm->BoostStriped = 0; break;
      case BoostType::Colorful_bomb: lm->BoostColorfullBomb = 0; break;
      default: handled = false; break;
    }
    if (handled) {
      UnCheck();
      return;
    }
  }
  if (IsLocked() || check || (lm->GameStatus != GameState::Map && lm->GameStatus != GameState::Playing)) return;
  if (BoostCount() < 1) {
    OpenBoostShop(type);
    return;
  }
  // The first three types are only marked for the level, with a count in the session and a tick
  // here. The rest act at once, unless dragging is blocked, in which case the press does nothing.
  switch (type) {
    case BoostType::Colorful_bomb:
      lm->BoostColorfullBomb = 1;
      Check();
      break;
    case BoostType::Packages:
      lm->BoostPackage = 5;
      Check();
      break;
    case BoostType::Stripes:
      lm->BoostStriped = 5;
      Check();
      break;
    default:
      if (!lm->DragBlocked()) lm->ActivatedBoost(type);
      break;
  }
}

void BoostIcon::InitBoost() {
  ShowChild("Indicator/Image/Check", false);
  ShowChild("Indicator/Image/Count", true);
  // Clears all three counts in the session, not only the one for this icon's type.
  if (LevelManager* lm = LevelManager::THIS.get()) {
    lm->BoostPackage = 0;
    lm->BoostStriped = 0;
    lm->BoostColorfullBomb = 0;
  }
  check = false;
}

void BoostIcon::Check() {
  check = true;
  ShowChild("Indicator/Image/Check", true);
  ShowChild("Indicator/Image/Count", false);
}

void BoostIcon::UnCheck() {
  check = false;
  ShowChild("Indicator/Image/Check", false);
  ShowChild("Indicator/Image/Count", true);
}

void BoostIcon::UnCheckBoost() {
  if (LevelManager* lm = LevelManager::THIS.get()) lm->PutBackBoost();
}

void BoostIcon::LockBoost() {
  ShowChild("Lock", true);
  ShowChild("Indicator", false);
}

void BoostIcon::UnLockBoost() {
  ShowChild("Lock", false);
  ShowChild("Indicator", true);
}

// An icon without a "Lock" child counts as unlocked.
bool BoostIcon::IsLocked() const {
  engine::Transform* lock = transform().Find("Lock");
  return lock && lock->gameObject()->activeSelf();
}

int BoostIcon::BoostCount() const {
  if (!boostCount) return 0;
  const std::string& s = boostCount->text;
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole label must be a number: "12" gives 12, while "12x" or an empty label gives 0.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() ? v : 0;
}

void BoostIcon::OpenBoostShop(BoostType boostType) {
  PlaySound(&SoundBase::click);
  if (engine::GameObject* popup = popup_support::Global("BoostShop"))
    if (auto* shop = popup->GetComponent<BoostShop>()) shop->SetBoost(boostType);
}

void BoostIcon::ShowPlus(bool show) { ShowChild("Indicator/Plus", show); }

void BoostIcon::OnEnable() {
  LevelManager* lm = LevelManager::THIS.get();
  const bool onCamera = gameObject()->name() == "Main Camera";
  if (lm && lm->GameStatus == GameState::Map && !onCamera) ShowChild("Indicator/Image/Check", false);
}

void BoostIcon::Update() {
  if (boostCount && InitScript::Instance)
    boostCount->text = std::to_string(InitScript::Instance->progress().BoostStock(type));
  // Runs after the label is refreshed, so the plus follows the current stock. A selected icon
  // keeps its plus as it was.
  if (!check) ShowPlus(BoostCount() < 1);
}
