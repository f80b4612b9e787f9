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
  // Puts back, in `list`, the place and size shown of every command that only drifted, so that a
  // frame drawn for another change leaves the breathing pieces as they are on the screen (they
  // catch up at the next frame drawn for drift). How many were held.
  std::size_t HoldDrift(DrawList& list) const;
  // What a window does with a newly built frame: draw it when something visible changed, or when
  // only small motion did and `driftDue`; in a frame drawn for a visible change before drift is due,
  // small motion is held back (when `mayHold`).
  struct Decision {
    bool draw = false;     // the frame is to be drawn
    bool visible = false;  // for a visible change
    bool held = false;     // with small motion held back: drift is still due
  };
  Decision Decide(DrawList& list, bool driftDue, bool mayHold = true) const;
  // How many leading commands of `list` are exactly the remembered ones (the same picture, colour,
  // text and style, place and size to the last bit), at most `limit`; 0 when the screen's size or
  // background differ or nothing is remembered. Whatever draws them draws the same pixels.
  std::size_t SameLeading(const DrawList& list, std::size_t limit) const;
  // Whether `c` is exactly the remembered command i (as SameLeading compares); false past the end.
  // The screen is not compared.
  bool SameAt(std::size_t i, const DrawCommand& c) const;
  // A picture is remembered, of the same screen size and background as `list`.
  bool SameScreen(const DrawList& list) const;
  std::size_t size() const { return remembered_ ? shown_.commands.size() : 0; }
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
  // How far command i of a list moved from the one shown there (screen pixels), or -1 when it
  // changed in any other way.
  float MovedSinceShown(std::size_t i, const DrawCommand& c) const;
  // The same screen size, background and number of commands as the picture shown.
  bool SameFrame(const DrawList& list) const;
  static bool SameLabel(const Label& shown, const DrawCommand& c);

  bool remembered_ = false;
  DrawList shown_;
  std::vector<std::uint64_t> sprites_;  // serial of each command's sprite (0: none)
  std::vector<Label> labels_;           // for each text command, in order
  std::vector<std::uint32_t> labelAt_;  // each command's entry in labels_ (text commands only)
};

}  // namespace render
