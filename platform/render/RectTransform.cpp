/*
 * Works out an element's size from its parents and turns anchors plus an anchored position into
 * the Transform's local position. The size walk ends at a root screen canvas or at an element
 * whose parent has no rectangle. written_ holds the local position last accounted for, so a
 * Transform that differs from it was moved directly, and AbsorbMoves adds that difference to
 * anchored_. Assigning anchors, pivot or sizeDelta moves nothing until Layout or LayoutWithin
 * runs.
 */
#include "platform/render/RectTransform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Canvas.h"

namespace render {
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {
RectTransform* ParentRect(const RectTransform& rt) {
  engine::Transform* p = rt.transform().parent();
  return p ? TaggedComponent<RectTransform>(*p->gameObject()) : nullptr;
}
// Non-null only for a root canvas outside world space. Such an element takes its size from the
// screen, and Layout leaves its position alone.
Canvas* DrivingCanvas(const RectTransform& rt) {
  Canvas* c = rt.gameObject() ? TaggedComponent<Canvas>(*rt.gameObject()) : nullptr;
  return c && c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace ? c : nullptr;
}
}  // namespace

// The sign of cross tells on which side of an edge p lies. Only mixed signs mean outside, so both
// winding directions work, mirrored quads included, and a point on an edge counts as inside.
bool QuadContains(const Vec2 q[4], Vec2 p) {
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    const Vec2 a = q[i], b = q[(i + 1) % 4];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (cross > 1e-6f) pos = true;
    if (cross < -1e-6f) neg = true;
  }
  return !(pos && neg);
}

Vec2 RectTransform::size() const {
  if (Canvas* c = DrivingCanvas(*this)) {
    // A screen 1920 pixels wide at scale factor 2 is 960 canvas units wide.
    const float s = c->scaleFactor();
    return {engine::Screen::width() / s, engine::Screen::height() / s};
  }
  const RectTransform* parent = ParentRect(*this);
  if (!parent) return SizeWithin(nullptr);
  const Vec2 ps = parent->size();
  return SizeWithin(&ps);
}

// With a parent 400 wide, anchors 0.25 to 0.75 and sizeDelta -20, the width is 400 × 0.5 - 20 =
// 180.
Vec2 RectTransform::SizeWithin(const Vec2* parentSize) const {
  const Vec2 ps = parentSize ? *parentSize : Vec2{};
  return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Rect RectTransform::RectOfSize(Vec2 s) const { return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y}; }

Rect RectTransform::rect() const { return RectOfSize(size()); }

// Solves the formula of SizeWithin for sizeDelta: to be 300 wide in a parent 400 wide with anchors
// 0 and 1, sizeDelta.x becomes -100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
  const RectTransform* parent = ParentRect(*this);
  const Vec2 ps = parent ? parent->size() : Vec2{};
  if (axis == Axis::Horizontal)
    sizeDelta.x = value - ps.x * (anchorMax.x - anchorMin.x);
  else
    sizeDelta.y = value - ps.y * (anchorMax.y - anchorMin.y);
  Layout();
}

void RectTransform::FillParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  // Comes last because it runs Layout, which reads the anchors set above.
  SetAnchoredPosition({0, 0});
}

void RectTransform::Place(Vec2 anchor, Vec2 offset, Vec2 sz) {
  anchorMin = anchorMax = pivot = anchor;
  sizeDelta = sz;
  SetAnchoredPosition(offset);
}

// For a parent 200 wide with a centred pivot, pr.x is -100; anchors 0 and 1 with pivot 0.25 give
// -100 + 200 × 0.25 = -50.
Vec2 RectTransform::AnchorPointIn(const Rect* parentRect) const {
  if (!parentRect) return {};
  const Rect& pr = *parentRect;
  return {pr.x + pr.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
          pr.y + pr.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
}

void RectTransform::AbsorbMoves() const {
  if (!hasWritten_ || !gameObject()) return;
  const Vec3 lp = transform().localPosition();
  if (lp.x != written_.x || lp.y != written_.y) {
    anchored_ = anchored_ + (lp.xy() - written_);
    written_ = lp.xy();
  }
}

Vec2 RectTransform::anchoredPosition() const {
  AbsorbMoves();
  return anchored_;
}

// Taking the current local position as written makes AbsorbMoves find no difference during Layout,
// so an earlier direct move is not added to p.
void RectTransform::SetAnchoredPosition(Vec2 p) {
  anchored_ = p;
  if (gameObject()) {
    // From here the anchored position rules; the Transform follows it.
    written_ = transform().localPosition().xy();
    hasWritten_ = true;
  }
  Layout();
}

void RectTransform::Layout() {
  if (!gameObject() || DrivingCanvas(*this)) return;  // the canvas places itself
  const RectTransform* parent = ParentRect(*this);
  if (!parent) return LayoutWithin(nullptr, {});
  LayoutWithin(parent, parent->size());
}

void RectTransform::LayoutWithin(const RectTransform* parent, Vec2 parentSize) {
  if (!gameObject()) return;
  Rect pr;
  if (parent) pr = parent->RectOfSize(parentSize);
  const Vec2 anchor = AnchorPointIn(parent ? &pr : nullptr);
  if (!hasWritten_) {
    // Never placed through its anchors: it stays where its Transform was put.
    anchored_ = transform().localPosition().xy() - anchor;
  }
  // Must come before the Transform is overwritten below, or a direct move since the last layout
  // would be lost. Only x and y are laid out; z stays as it was.
  AbsorbMoves();
  const Vec2 at = anchor + anchored_;
  Vec3 lp = transform().localPosition();
  lp.x = at.x;
  lp.y = at.y;
  transform().SetLocalPosition(lp);
  written_ = at;
  hasWritten_ = true;
}

// The walk does not stop at the first canvas, so with nested canvases the outermost one is
// returned.
Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (engine::Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = TaggedComponent<Canvas>(*t->gameObject())) found = c;
  return found;
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const { WorldCornersOf(rect(), out); }

void RectTransform::ScreenCornersAt(Vec2 size, const Canvas& canvas, const engine::Camera* camera, Vec2 out[4]) const {
  Vec3 w[4];
  WorldCornersOf(RectOfSize(size), w);
  for (int i = 0; i < 4; ++i) out[i] = canvas.ToScreen(w[i], camera);
}

void RectTransform::WorldCornersOf(const Rect& r, Vec3 out[4]) const {
  const engine::Transform& t = transform();
  out[0] = t.TransformPoint({r.x, r.y, 0});
  out[1] = t.TransformPoint({r.x + r.width, r.y, 0});
  out[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
  out[3] = t.TransformPoint({r.x, r.y + r.height, 0});
}

// On false, out is left unwritten, so callers must test the result before they read the corners.
bool RectTransform::GetScreenCorners(Vec2 out[4]) const {
  Canvas* c = canvas();
  if (!c) return false;
  Vec3 w[4];
  GetWorldCorners(w);
  for (int i = 0; i < 4; ++i) out[i] = c->ToScreen(w[i]);
  return true;
}

Rect RectTransform::screenRect() const {
  Vec2 q[4];
  if (!GetScreenCorners(q)) return {};
  return engine::BoundingRect(q, 4);
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 q[4];
  return GetScreenCorners(q) && QuadContains(q, screen);
}

}  // namespace render
