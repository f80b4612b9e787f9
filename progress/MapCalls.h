#pragma once
// What the player state hears from the level map, which sits above it (map/): the map raises
// LevelSelected (its LevelsMap::LevelSelected).
#include <functional>

#include "progress/LevelReachedEventArgs.h"

struct MapCalls {
  // A node of the map was chosen.
  static inline LevelReachedEvent LevelSelected;
};
