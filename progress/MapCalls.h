#pragma once
// What the player state hears from and asks of the level map, which sits above it (map/): the map
// raises LevelSelected (its LevelsMap::LevelSelected) and fills in Refresh when it is made.
#include <functional>

#include "progress/LevelReachedEventArgs.h"

struct MapCalls {
  // A node of the map was chosen.
  static inline LevelReachedEvent LevelSelected;
  // Redraws the live map's nodes from the stored progress; unset or without a map: nothing.
  static inline std::function<void()> Refresh;
};
