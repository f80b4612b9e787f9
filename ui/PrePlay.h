#pragma once
// The goal summary of the pre-play popup: the ingredient or collect pictures (two kinds of the
// same goal are merged into one), the jelly display, or the score goal when there is neither.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"

class PrePlay : public engine::Behaviour {
 public:
  // "Ingr1" and "Ingr2", each with a picture.
  engine::Ref<engine::GameObject> ingrObject;
  engine::Ref<engine::GameObject> blocksObject;
  engine::Ref<engine::GameObject> scoreTargetObject;
  // By Ingredients value (1, 2), and by CollectItems value + 2 (3 … 8).
  std::vector<render::SpritePtr> ingrediendSprites;

  void InitTargets();
  void OnEnable() override;
};
