#pragma once
// The map's top bar: the player's lives and gems, drawn after the bar is shown and after each
// change.
#include "platform/render/Graphic.h"
#include "progress/ProgressView.h"

class MapStatusBar : public ProgressView {
 public:
  engine::Ref<render::Text> lifes, gems;

 protected:
  void Draw() override;
};
