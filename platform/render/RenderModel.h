#pragma once
// Turns the scene into a DrawList: the world through the main camera (pictures and particles
// sorted by layer, order, z and creation), world-space canvases among them, then the screen-space
// canvases over it. Things wholly off screen are left out.
#include "platform/render/DrawList.h"

namespace render {

class RenderModel {
 public:
  // Fills `out` for a screen of engine::Screen's size (its commands are replaced).
  static void Build(DrawList& out);
};

}  // namespace render
