#pragma once
// The picture on the reward notice: what a rewarded video paid.
#include <array>

#include "platform/engine/Component.h"
#include "platform/render/Graphic.h"

class RewardIcon : public engine::Behaviour {
 public:
  // 0 the gems, 1 the lives.
  std::array<render::SpritePtr, 2> sprites;
  engine::Ref<render::Image> icon;

  void SetIconSprite(int i);
};
