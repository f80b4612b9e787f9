/*
 * Rates a new draw list against a copy of the last one remembered: unchanged, slightly moved or
 * visibly different. Remember stores the list together with sprite serials and label contents,
 * since the objects its pointers name may change or disappear later. Compare and HoldDrift measure
 * each command with MovedSinceShown, which tolerates small motion, while SameLeading relies on
 * SameAt, which wants equal geometry. Commands are paired by index, so a different number of them
 * makes the whole frame a visible change. Decide compares first and only then lets HoldDrift edit
 * the list.
 */
#include "platform/render/ShownPicture.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Graphic.h"

namespace render {
namespace {

// Colours as the screen shows them: a change below one step of 8 bits is no change.
bool SameColor(const engine::Color& a, const engine::Color& b) {
  if (a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) return true;  // the usual case, without rounding
  // Rounds to the byte that would be shown: 0.5 and 0.502 both give 128, while 0.51 gives 130.
  // Values outside 0 to 1 are clamped first, so 1.0 and 1.2 are equal.
  auto byte = [](float v) { return std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  return byte(a.r) == byte(b.r) && byte(a.g) == byte(b.g) && byte(a.b) == byte(b.b) && byte(a.a) == byte(b.a);
}

bool SameUv(engine::Vec2 a, engine::Vec2 b) { return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f; }

float Moved(engine::Vec2 a, engine::Vec2 b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

float Moved(const engine::Rect& a, const engine::Rect& b) {
  // Takes the largest shift of the four edges, not of the origin alone. From x 0, width 100 to x
  // 1, width 102, the left edge moves 1 and the right edge 3, so the result is 3.
  return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.x + a.width - b.x - b.width),
                   std::abs(a.y + a.height - b.y - b.height)});
}

// Serials are compared instead of addresses, because a new sprite may be allocated where a
// destroyed one was.
std::uint64_t SerialOf(const Sprite* s) { return s ? s->serial.value() : 0; }

}  // namespace

ShownPicture::Label ShownPicture::LabelOf(const DrawCommand& c) {
  const Text& t = *c.text;
  // The values follow the member order of Label; two swapped integers would still compile. The
  // caller must have checked that c.text is not null.
  return {t.text,       t.fontSize, static_cast<int>(t.fontStyle), static_cast<int>(t.alignment), t.minFontSize, t.wrap,
          t.bestFit,    t.outline,  t.outlineColor,                t.outlineWidth};
}

bool ShownPicture::SameLabel(const Label& shown, const DrawCommand& c) {
  // Remember stores an empty Label for a text command without a label, so two such commands match.
  if (!c.text) return shown == Label{};
  const Text& t = *c.text;
  // The string last: it is the longest to compare.
  return shown.fontSize == t.fontSize && shown.fontStyle == static_cast<int>(t.fontStyle) &&
         shown.alignment == static_cast<int>(t.alignment) && shown.minFontSize == t.minFontSize &&
         shown.wrap == t.wrap && shown.bestFit == t.bestFit && shown.outline == t.outline &&
         SameColor(shown.outlineColor, t.outlineColor) && shown.outlineWidth == t.outlineWidth &&
         shown.text == t.text;
}

float ShownPicture::MovedSinceShown(std::size_t i, const DrawCommand& b) const {
  // There is no bounds check here: callers make sure through SameFrame that i exists in both
  // lists.
  const DrawCommand& a = shown_.commands[i];
  if (a.kind != b.kind || SerialOf(b.sprite) != sprites_[i] || !SameColor(a.color, b.color) ||
      a.vertexCount != b.vertexCount || a.axisAligned != b.axisAligned || a.flipX != b.flipX || a.flipY != b.flipY ||
      !(a.uvRect == b.uvRect) || !SameColor(a.outlineColor, b.outlineColor) || a.outlinePixels != b.outlinePixels)
    return -1;
  if (b.kind == DrawCommand::Kind::Text && !SameLabel(labels_[labelAt_[i]], b)) return -1;
  float moved = 0;
  for (std::size_t v = 0; v < b.vertexCount; ++v) {
    // Equal vertex counts were established above, so the same v is valid in both commands.
    if (!SameUv(a.vertices[v].uv, b.vertices[v].uv)) return -1;
    moved = std::max(moved, Moved(a.vertices[v].position, b.vertices[v].position));
  }
  // A size grows at both sides: half of it is how far an edge moved.
  return std::max({moved, Moved(a.dest, b.dest), Moved(a.texturePixels, b.texturePixels) / 2,
                   std::abs(a.fontPixels - b.fontPixels) / 2});
}

bool ShownPicture::SameFrame(const DrawList& list) const {
  return SameScreen(list) && list.commands.size() == shown_.commands.size();
}

bool ShownPicture::SameScreen(const DrawList& list) const {
  return remembered_ && list.width == shown_.width && list.height == shown_.height &&
         SameColor(list.background, shown_.background);
}

PictureChange ShownPicture::Compare(const DrawList& list) const {
  if (!SameFrame(list)) return PictureChange::Visible;
  float moved = 0;
  for (std::size_t i = 0; i < list.commands.size(); ++i) {
    const float m = MovedSinceShown(i, list.commands[i]);
    // Motion is measured from the remembered picture, not from the previous frame, so slow motion
    // adds up: at 0.8 pixels a frame it reads 0.8, 1.6, then 2.4, which is visible.
    if (m < 0 || m >= kDriftPixels) return PictureChange::Visible;
    moved = std::max(moved, m);
  }
  return moved > 0 ? PictureChange::Drift : PictureChange::None;
}

std::size_t ShownPicture::HoldDrift(DrawList& list) const {
  if (!SameFrame(list)) return 0;
  std::size_t held = 0;
  for (std::size_t i = 0; i < list.commands.size(); ++i) {
    DrawCommand& b = list.commands[i];
    const float moved = MovedSinceShown(i, b);
    // Skips commands that did not move (0), changed in another way (-1) or moved too far; these
    // keep their new state.
    if (moved <= 0 || moved >= kDriftPixels) continue;
    const DrawCommand& a = shown_.commands[i];
    for (std::size_t v = 0; v < b.vertexCount; ++v) b.vertices[v] = a.vertices[v];
    b.dest = a.dest;
    b.texturePixels = a.texturePixels;
    b.fontPixels = a.fontPixels;
    ++held;
  }
  return held;
}

ShownPicture::Decision ShownPicture::Decide(DrawList& list, bool driftDue, bool mayHold) const {
  Decision d;
  const PictureChange change = Compare(list);
  d.visible = change == PictureChange::Visible;
  d.draw = d.visible || (change == PictureChange::Drift && driftDue);
  // HoldDrift stands last because it modifies the list: the earlier conditions keep it from
  // running on a frame that won't be drawn or when drift is due anyway.
  d.held = d.draw && mayHold && !driftDue && HoldDrift(list) > 0;
  return d;
}

bool ShownPicture::SameAt(std::size_t i, const DrawCommand& b) const {
  if (i >= shown_.commands.size()) return false;
  const DrawCommand& a = shown_.commands[i];
  // Unlike MovedSinceShown, geometry is compared without tolerance; colours still compare as 8-bit
  // steps.
  if (a.kind != b.kind || SerialOf(b.sprite) != sprites_[i] || !SameColor(a.color, b.color) ||
      a.vertexCount != b.vertexCount || a.axisAligned != b.axisAligned || a.flipX != b.flipX || a.flipY != b.flipY ||
      !(a.dest == b.dest) || !(a.uvRect == b.uvRect) || a.texturePixels != b.texturePixels ||
      a.fontPixels != b.fontPixels || a.outlinePixels != b.outlinePixels || !SameColor(a.outlineColor, b.outlineColor))
    return false;
  for (std::size_t v = 0; v < b.vertexCount; ++v)
    if (a.vertices[v].position != b.vertices[v].position || a.vertices[v].uv != b.vertices[v].uv) return false;
  // The label is looked up for text commands alone, since for others labelAt_ may point one past
  // the end of labels_.
  return b.kind != DrawCommand::Kind::Text || SameLabel(labels_[labelAt_[i]], b);
}

std::size_t ShownPicture::SameLeading(const DrawList& list, std::size_t limit) const {
  if (!SameScreen(list)) return 0;
  const std::size_t n = std::min({limit, list.commands.size(), shown_.commands.size()});
  // The index of the first mismatch is also the count of matches before it: if 0, 1 and 2 match
  // and 3 differs, the result is 3.
  for (std::size_t i = 0; i < n; ++i)
    if (!SameAt(i, list.commands[i])) return i;
  return n;
}

void ShownPicture::Remember(const DrawList& list) {
  shown_ = list;
  sprites_.clear();
  labels_.clear();
  labelAt_.clear();
  for (const DrawCommand& c : list.commands) {
    sprites_.push_back(SerialOf(c.sprite));
    // Recorded before the label is added, so it is the index that label will get. Sprite, text,
    // sprite, text gives 0, 0, 1, 1 with two labels.
    labelAt_.push_back(static_cast<std::uint32_t>(labels_.size()));
    if (c.kind == DrawCommand::Kind::Text) labels_.push_back(c.text ? LabelOf(c) : Label{});
  }
  remembered_ = true;
}

}  // namespace render
