#pragma once
// The rectangle of an interface element, laid out inside its parent's rectangle:
//   size = parent size × (anchorMax − anchorMin) + sizeDelta
//   the pivot sits at anchoredPosition from the anchor point (the anchors' box at the pivot's spot).
// Units are canvas units. The element's Transform holds the result (local position in the
// parent's units, relative to the parent's pivot), so moving the Transform directly moves the
// anchored position too, and rotation and scale of the Transform apply around the pivot. An
// element never given an anchored position takes it from where its Transform is at first layout.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/ComponentTags.h"

namespace engine {
class Camera;
}

namespace render {

class Canvas;

class RectTransform : public engine::Component {
 public:
  static constexpr std::uint8_t kTag = kRectTransformTag;
  RectTransform() { SetTypeTag(kTag); }

  enum class Axis { Horizontal, Vertical };

  engine::Vec2 anchorMin{0.5f, 0.5f};
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 sizeDelta{100.0f, 100.0f};

  engine::Vec2 anchoredPosition() const;
  void SetAnchoredPosition(engine::Vec2 p);
  engine::Vec2 size() const;
  // In the element's own units with the pivot at the origin.
  engine::Rect rect() const;
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors at the parent's corners with no margin: the element covers its parent.
  void FillParent();
  // Anchors and pivot at one spot of the parent (0..1 each), placed at offset with that size.
  void Place(engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 size);

  // Corners lower-left, lower-right, upper-right, upper-left: in the canvas's space (screen
  // pixels for an overlay canvas, world units otherwise) and on the screen in pixels.
  void GetWorldCorners(engine::Vec3 out[4]) const;
  bool GetScreenCorners(engine::Vec2 out[4]) const;
  // The screen box around the element (empty when it is on no canvas).
  engine::Rect screenRect() const;
  bool ContainsScreenPoint(engine::Vec2 screen) const;

  // The canvas this element is drawn on (the root canvas above it), or null.
  Canvas* canvas() const;
  // Writes the Transform from the anchored position (layout does this for the whole canvas).
  void Layout();

  // The same for walks down a canvas that know the parent element's size already (null: the
  // parent has no rectangle). Not for an element that is its canvas's root.
  engine::Vec2 SizeWithin(const engine::Vec2* parentSize) const;
  void LayoutWithin(const RectTransform* parent, engine::Vec2 parentSize);
  // The corners on the screen (as GetScreenCorners) of the element at that size on `canvas`,
  // through `camera` for canvases placed in the world.
  void ScreenCornersAt(engine::Vec2 size, const Canvas& canvas, const engine::Camera* camera,
                       engine::Vec2 out[4]) const;

 private:
  engine::Rect RectOfSize(engine::Vec2 size) const;
  void WorldCornersOf(const engine::Rect& r, engine::Vec3 out[4]) const;
  engine::Vec2 AnchorPointIn(const engine::Rect* parentRect) const;
  void AbsorbMoves() const;
  mutable engine::Vec2 anchored_{};
  mutable engine::Vec2 written_{};
  mutable bool hasWritten_ = false;
};

// The point in the convex quad (corners in order around it).
bool QuadContains(const engine::Vec2 q[4], engine::Vec2 p);

}  // namespace render
