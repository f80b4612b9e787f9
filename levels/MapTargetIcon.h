#pragma once
// A level node's goal badge on the map. It only needs the goal kind and the limit kind of a level,
// so it reads those two lines of the level text and nothing else.
#include "levels/LevelTypes.h"
#include "platform/engine/Component.h"

class MapTargetIcon : public engine::Behaviour {
 public:
  Target tar = Target::SCORE;
  LIMIT limitType = LIMIT::MOVES;

  // A level without a text leaves the badge as it was.
  void LoadLevel(int n);
};
