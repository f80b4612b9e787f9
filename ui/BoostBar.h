#pragma once
// The HUD's bar of in-play boosts: while a boost is active every other button is locked, and its
// first two slots show +5 moves on a moves level or +30 s on a timed one. It hears the session.
#include <vector>

#include "platform/engine/Component.h"
#include "ui/BoostIcon.h"

class LevelManager;

class BoostBar : public engine::Behaviour {
 public:
  // The bar's buttons; element 0 is shown on move-limited levels, element 1 on time-limited ones.
  std::vector<engine::Ref<BoostIcon>> icons;

  void Listen(LevelManager& session);
  void OnDestroy() override;

 private:
  void LockAllBut(BoostType active) const;
  void UnlockAll() const;
  void ShowLimitSlot(bool timed) const;

  engine::Ref<LevelManager> session_;
  int activatedToken_ = 0, releasedToken_ = 0, limitToken_ = 0;
};
