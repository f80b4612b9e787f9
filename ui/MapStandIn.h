#pragma once
// The map's stand-in, for when the level map cannot be built: a title and one button that opens
// the level popup of the level to play next.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"

class MapStandIn : public engine::Behaviour {
 public:
  engine::Ref<render::Text> label;
  void OnEnable() override;
  void OpenLevelFromMap();
};

// Builds it on a canvas of its own ("LevelsMap"), hidden.
engine::GameObject* BuildMapStandIn();
