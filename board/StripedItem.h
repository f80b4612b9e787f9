#pragma once
// The two striped pictures of one colour.
#include "platform/render/Sprite.h"

struct StripedItem {
  render::SpritePtr horizontal;
  render::SpritePtr vertical;
};
