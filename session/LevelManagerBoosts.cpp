// The active in-play boost and the boosts chosen before a level; the bar that shows them hears the
// session's events.
#include "board/Item.h"
#include "platform/engine/Random.h"
#include "progress/InitScript.h"
#include "session/LevelManager.h"

void LevelManager::ActivatedBoost(BoostType value) {
  if (value == BoostType::None) {
    if (activeBoost_ != BoostType::None && GameStatus == GameState::Playing)
      if (player) player->SpendBoost(activeBoost_);
    events.BoostsReleased.Raise();
    activeBoost_ = BoostType::None;
    return;
  }
  activeBoost_ = value;
  events.BoostActivated.Raise(value);
  if (value == BoostType::ExtraMoves || value == BoostType::ExtraTime) {
    // Instant boosts act at once and are spent.
    Limit += limitType == LIMIT::MOVES ? 5 : 30;
    ActivatedBoost(BoostType::None);
  }
}

void LevelManager::PutBackBoost() {
  activeBoost_ = BoostType::None;
  events.BoostsReleased.Raise();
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
