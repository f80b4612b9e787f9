// The active in-play boost, the lock of the boost bar and the boosts chosen before a level.
#include "board/Item.h"
#include "platform/engine/Random.h"
#include "progress/InitScript.h"
#include "session/BoostIcon.h"
#include "session/LevelManager.h"

BoostIcon* LevelManager::ActivatedBoost() const { return activatedBoost ? activatedBoost.get() : emptyBoostIcon.get(); }

BoostType LevelManager::ActiveBoostType() const {
  const BoostIcon* b = ActivatedBoost();
  return b ? b->type : BoostType::None;
}

void LevelManager::ActivatedBoost(BoostIcon* value) {
  if (!value) {
    if (activatedBoost && GameStatus == GameState::Playing)
      if (player) player->SpendBoost(activatedBoost->type);
    UnLockBoosts();
  }
  activatedBoost = value;
  if (value) LockBoosts();
  if (activatedBoost && (activatedBoost->type == BoostType::ExtraMoves || activatedBoost->type == BoostType::ExtraTime)) {
    // Instant boosts act at once and are spent.
    Limit += limitType == LIMIT::MOVES ? 5 : 30;
    ActivatedBoost(nullptr);
  }
}

void LevelManager::LockBoosts() {
  for (const engine::Ref<BoostIcon>& b : InGameBoosts)
    if (b && b != activatedBoost) b->LockBoost();
}

void LevelManager::UnLockBoosts() {
  for (const engine::Ref<BoostIcon>& b : InGameBoosts)
    if (b) b->UnLockBoost();
}

void LevelManager::SetPreBoosts() {
  auto place = [&](int& wanted, BoostType stock, auto kindFor) {
    if (wanted < 1) return;
    // One unit of stock pays for the whole batch.
    if (player) player->SpendBoost(stock);
    for (Item* piece : GetRandomItems(wanted)) {
      piece->nextType = kindFor();
      piece->ChangeType();
      piece->boost = true;
    }
    wanted = 0;
  };
  place(BoostPackage, BoostType::Packages, [] { return ItemsTypes::PACKAGE; });
  place(BoostColorfullBomb, BoostType::Colorful_bomb, [] { return ItemsTypes::BOMB; });
  place(BoostStriped, BoostType::Stripes,
        [] { return engine::Random::Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPPED : ItemsTypes::HORIZONTAL_STRIPPED; });
}
