#pragma once
// A picture pager: Next and Back step through the pictures, the image takes each one's size.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Graphic.h"
#include "platform/render/Sprite.h"

class Tutorial : public engine::Behaviour {
 public:
  std::vector<render::SpritePtr> sprites;
  engine::Ref<render::Image> image;
  int i = 0;
  // What each picture says, shown under it.
  std::vector<std::string> captions;
  engine::Ref<render::Text> caption;

  void Next();
  void Back();
  void SetImage();
};
