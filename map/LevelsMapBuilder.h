#pragma once
// Builds the level map from its content (Resources/Map/map.json) as the editor would lay it out:
// the themed background, the road, a node per level with its lock, stars, number and goal badge,
// the avatar on the road, the top bar with lives, the refill timer and gems; and the map camera
// on the given camera. The map is built hidden; the session shows it in the map state.
#include <string>

#include "map/MapLayout.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

class LevelsMap;

// Null, with the reason, when the layout cannot be read.
LevelsMap* BuildLevelsMap(engine::Camera* camera, std::string& error);
LevelsMap* BuildLevelsMap(const MapLayout& layout, engine::Camera* camera);


// The picture of level n's background theme (1 … 5, changing every `every` levels).
int MapThemeOf(int level, int every);
