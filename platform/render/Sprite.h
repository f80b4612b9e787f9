#pragma once
// Pictures. A Sprite is a region of a source image (an SVG or PNG under Resources/, or pixels made
// in code) with a pivot and a scale: its size in world units is the region's size in source pixels
// divided by pixelsPerUnit. Sprites are shared and immutable; game code compares them by name.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace render {

// A number that no other sprite made in this run has; a copy of a sprite gets a new one. It tells
// two pictures apart even when one took the other's freed memory.
class SpriteSerial {
 public:
  SpriteSerial();
  SpriteSerial(const SpriteSerial&) : SpriteSerial() {}
  SpriteSerial& operator=(const SpriteSerial&) { return *this; }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_;
};

struct Sprite {
  SpriteSerial serial;
  std::string name;                 // resource name, "Sprites/item_0"
  std::filesystem::path file;       // source: its name in the shipped data ("Sprites/item_0.svg"); empty for pixels made in code
  engine::Vec2 textureSize;         // the whole source in pixels (an SVG's viewBox size)
  engine::Rect rect;                // the region drawn, in source pixels, origin lower-left
  engine::Vec2 pivot{0.5f, 0.5f};   // within rect, 0..1
  float pixelsPerUnit = 100.0f;
  // RGBA, 8 bits a channel, rows top first; set for pictures made in code.
  std::shared_ptr<const std::vector<std::uint8_t>> pixels;

  bool isVector() const;
  // Size in world units.
  engine::Vec2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

class Sprites {
 public:
  // "Sprites/item_0" finds Resources/Sprites/item_0.svg, else .png (a name with an extension is
  // taken as it is). Cached by name. Null, with an error in the log, when the file is missing or
  // its size cannot be read.
  static SpritePtr Load(std::string_view name, float pixelsPerUnit = 100.0f);
  // A region of another sprite's source.
  static SpritePtr Region(std::string name, const SpritePtr& source, engine::Rect rect,
                          engine::Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
  // A picture made in code (rgba: width × height × 4 bytes, rows top first). Null on a size mismatch.
  static SpritePtr FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
                              float pixelsPerUnit = 100.0f);
  // A soft white disc, for particles without a picture.
  static SpritePtr Dot();
  // A plain white square, for solid-colour images.
  static SpritePtr White();
  static void ClearCache();
};

// Reads the pixel size of an SVG (viewBox, else width/height) or a PNG (by its extension) without
// decoding it. False, with `error` set, for other files or unreadable sizes.
bool ReadImageSize(std::string_view bytes, std::string_view extension, engine::Vec2& size, std::string& error);

}  // namespace render
