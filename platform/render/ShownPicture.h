#pragma once
// The picture on the screen, kept to tell whether a newly built frame is worth drawing. The
// picture is the draw list itself, so everything that draws (sprites, labels, particles, popups,
// a new kind of widget that adds commands) is seen without anyone reporting a change.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"

namespace render {

enum class PictureChange {
  None,     // the same picture
  Drift,    // the same things, each moved or resized by less than ShownPicture::kDriftPixels
  Visible,  // something appeared, went, changed its picture, colour, text or order, or moved further
};

class ShownPicture {
 public:
  // Less motion than this (screen pixels, at any corner) since the last picture shown is drift:
  // the pieces breathing at rest move about a pixel a second.
  static constexpr float kDriftPixels = 2.0f;

  // How `list` differs from the remembered picture (Visible when none is remembered).
  PictureChange Compare(const DrawList& list) const;
  void Remember(const DrawList& list);
  // How many leading commands of `list` are exactly the remembered ones (the same picture, colour,
  // text and style, place and size to the last bit), at most `limit`; 0 when the screen's size or
  // background differ or nothing is remembered. Whatever draws them draws the same pixels.
  std::size_t SameLeading(const DrawList& list, std::size_t limit) const;
  void Forget() { remembered_ = false; }

 private:
  // What a text command draws, beyond its command: the label's string and style (the command
  // points at the label, which may be gone by the next compare).
  struct Label {
    std::string text;
    int fontSize = 0, fontStyle = 0, alignment = 0, minFontSize = 0;
    bool wrap = false, bestFit = false, outline = false;
    engine::Color outlineColor;
    float outlineWidth = 0;
    bool operator==(const Label&) const = default;
  };
  static Label LabelOf(const DrawCommand& c);
  static bool SameLabel(const Label& shown, const DrawCommand& c);

  bool remembered_ = false;
  DrawList shown_;
  std::vector<std::uint64_t> sprites_;  // serial of each command's sprite (0: none)
  std::vector<Label> labels_;           // for each text command, in order
};

}  // namespace render
