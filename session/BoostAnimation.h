#pragma once
// On the effect object of a tapped-piece boost (bomb, colour change): its animation calls
// ShowEffect at the burst and OnFinished with the boost type at its end.
#include "platform/engine/Component.h"
#include "services/GameData.h"

class LevelManager;
class Square;

class BoostAnimation : public engine::Behaviour {
 public:
  engine::Ref<Square> square;  // the tapped cell
  engine::Ref<LevelManager> session;  // the session that started it

  BoostAnimation();
  void ShowEffect();
  void OnFinished(BoostType type);
};
