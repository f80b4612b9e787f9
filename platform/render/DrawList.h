#pragma once
// One frame as a flat list of things to draw, back to front, in screen pixels (origin lower-left).
// The model builds it without knowing how it is drawn; a backend draws it.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Sprite.h"

namespace render {

class Text;

struct DrawVertex {
  engine::Vec2 position;  // screen pixels
  engine::Vec2 uv;        // 0..1 over the sprite's whole source, origin top-left
};

struct DrawCommand {
  enum class Kind : std::uint8_t { Picture, Text };
  Kind kind = Kind::Picture;
  engine::Color color;

  // Picture: a polygon drawn as a fan around vertex 0 (a quad: lower-left, lower-right,
  // upper-right, upper-left).
  const Sprite* sprite = nullptr;
  std::uint8_t vertexCount = 0;
  std::array<DrawVertex, 10> vertices{};
  // An upright rectangle: dest on screen, uvRect the part of the source (origin top-left), mirrored
  // as flagged. Backends draw these the fast way.
  bool axisAligned = false;
  bool flipX = false, flipY = false;
  engine::Rect dest;
  engine::Rect uvRect;
  // The whole source's size on screen, in pixels: the size to rasterise a vector picture at.
  engine::Vec2 texturePixels;

  // Text: the label (its string and style), laid out in dest.
  const Text* text = nullptr;
  float fontPixels = 0;
  float outlinePixels = 0;
  engine::Color outlineColor;
};

struct DrawList {
  int width = 0, height = 0;
  engine::Color background = engine::Color::Black();
  std::vector<DrawCommand> commands;
};

}  // namespace render
