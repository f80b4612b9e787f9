#pragma once
// A boost button: shows the stock of its boost, activates the boost (in play) or selects it (before
// a level), opens the boost shop when the stock is empty, and locks while another boost is active.
// Children: "Indicator" (the badge) with "Indicator/Image/Check" (the tick), "Indicator/Image/Count"
// (the stock badge) and "Indicator/Plus" (shown when the stock is 0), and "Lock" (the overlay).
#include "audio/AudioBanks.h"
#include "platform/engine/Component.h"
#include "platform/render/Graphic.h"
#include "services/GameData.h"

class BoostIcon : public engine::Behaviour, public BankUser {
 public:
  engine::Ref<render::Text> boostCount;
  BoostType type = BoostType::None;
  bool check = false;  // selected as a before-level boost

  BoostIcon();

  void ActivateBoost();
  void InitBoost();
  void Check();
  void UnCheck();
  // Puts an active boost back unspent.
  void UnCheckBoost();
  void LockBoost();
  void UnLockBoost();
  bool IsLocked() const;
  // The stock shown on the label; 0 when the label holds no number.
  int BoostCount() const;
  void OpenBoostShop(BoostType boostType);
  void ShowPlus(bool show);

  void OnEnable() override;
  void Update() override;

 private:
  void ShowChild(const char* path, bool show) const;
};
