#pragma once
// Made with the HUD: an object that outlives scene changes, holding a goal and a level number shared
// by every holder. Nothing in the game keeps anything in them yet.
#include "levels/LevelTypes.h"
#include "platform/engine/Component.h"

class TargetHolder : public engine::Behaviour {
 public:
  static inline Target target = Target::SCORE;
  static inline int level = 0;

  void Start() override;
};
