#pragma once
// A level node's goal badge on the map: the picture of the level's main goal (score, collect,
// ingredient, jelly), or the timed picture for a level played against the clock. The node's
// number comes from its parent's name ("Level7"); a level without files keeps the badge as it is.
#include <vector>

#include "levels/LevelTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"

class MapTargetIcon : public engine::Behaviour {
 public:
  // By goal kind (SCORE, COLLECT, INGREDIENT, BLOCKS), then the timed picture.
  std::vector<render::SpritePtr> targetSprite;
  Target tar = Target::SCORE;
  LIMIT limitType = LIMIT::MOVES;

  // Reads the limit kind and goal of level n: the goal list's only goal, or its first goal that is
  // not a score; without a goal list, the level text's kind. Files are read once per level.
  void LoadLevel(int n);
  // The entry of targetSprite the badge shows.
  int SpriteIndex() const { return limitType == LIMIT::TIME ? 4 : static_cast<int>(tar); }

  void OnEnable() override;

 private:
  bool known_ = false;
  engine::Routine ShowAfterLoad();
};
