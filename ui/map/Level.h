#pragma once
// A level button of a level list: open once the level before it has a best score, showing its
// number and as many "Star1", "Star2", … children as the level's stars.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"

class RecordStore;

class Level : public engine::Behaviour {
 public:
  int number = 1;
  // The holder of the player's record (the best scores), handed by the builder.
  engine::Ref<RecordStore> db;
  engine::Ref<engine::GameObject> lockimage;
  engine::Ref<render::Text> label;
  void Start() override;
};
