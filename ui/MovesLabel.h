#pragma once
// The caption beside the limit: "moves" on a moves level, "time" on a timed one, set each time a
// level is entered and loaded while the caption is shown.
#include <array>

#include "platform/engine/Component.h"
#include "platform/render/Graphic.h"

class MovesLabel : public engine::Behaviour {
 public:
  // 0 the moves caption, 1 the time caption.
  std::array<render::SpritePtr, 2> sprites;
  // The caption's word beside the picture, when there is one.
  engine::Ref<render::Text> word;

  void Reset();
  void OnEnable() override;
  void OnDisable() override;

 private:
  int token_ = 0;
  int enterToken_ = 0;
};
