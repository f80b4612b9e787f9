/*
 * Flattens the scene into draw commands in painting order: a later command lies over an earlier
 * one. Build updates the canvas layouts, gathers and sorts the world items, then hands each to an
 * emitter that finds its quad on screen and appends commands. The emitters share one Frame and
 * pass corners as lower-left, lower-right, upper-right, upper-left, with screen y growing upward
 * while texture v grows downward. Commands take the addresses of sprites and texts, not copies, so
 * those objects must outlive the use of the list.
 */
#include "platform/render/RenderModel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RectTransform.h"
#include "platform/render/SpriteRenderer.h"

namespace render {
using engine::Color;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {

// cam is null when there is no main camera. EmitSprite and EmitParticles use it unchecked, which
// holds because Build calls them only with a camera.
struct Frame {
  DrawList& out;
  const engine::Camera* cam;
  float width, height;
};


// Tests the box around the points, so a turned shape near a screen corner may be kept though none
// of it shows, but a visible one is not dropped. A box that just touches the edge is kept. n must
// be at least 1.
bool OffScreen(const Frame& f, const Vec2* p, int n) {
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (int i = 1; i < n; ++i) {
    minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
    minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
  }
  return maxX < 0 || maxY < 0 || minX > f.width || minY > f.height;
}

// Texture coordinates (origin top-left) of a point (u, v) of the sprite's rect (origin lower-left).
Vec2 SourceUv(const Sprite& s, float u, float v) {
  // A texture size of zero counts as 1 to avoid dividing by zero. For a sprite at x 32, 64 wide,
  // in a texture 128 wide, u = 0.5 gives (32 + 32) / 128 = 0.5.
  const float tw = s.textureSize.x > 0 ? s.textureSize.x : 1, th = s.textureSize.y > 0 ? s.textureSize.y : 1;
  return {(s.rect.x + u * s.rect.width) / tw, 1.0f - (s.rect.y + v * s.rect.height) / th};
}

// A picture over part of the quad q (lower-left, lower-right, upper-right, upper-left on screen):
// the part [x0, x1] × [y0, y1] of the quad shows the part [u0, u1] × [v0, v1] of the sprite's rect.
// texturePixels: the size to rasterise the whole source at.
void EmitPart(Frame& f, const Sprite& s, const Vec2 q[4], Color color, const float pos[4], const float uv[4],
              Vec2 texturePixels) {
  if (color.a <= 0.0f) return;
  // Treats the quad as a parallelogram spanned from q[0] by its lower and left sides; q[2] is not
  // read.
  auto at = [&](float u, float v) { return q[0] + (q[1] - q[0]) * u + (q[3] - q[0]) * v; };
  const float x0 = pos[0], y0 = pos[1], x1 = pos[2], y1 = pos[3];
  const float u0 = uv[0], v0 = uv[1], u1 = uv[2], v1 = uv[3];
  const Vec2 p[4] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
  if (OffScreen(f, p, 4)) return;
  // Appended only after the alpha and screen tests, so a skipped part leaves no empty command
  // behind.
  DrawCommand& c = f.out.commands.emplace_back();
  c.kind = DrawCommand::Kind::Picture;
  c.sprite = &s;
  c.color = color;
  c.vertexCount = 4;
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) c.vertices[i] = {p[i], SourceUv(s, us[i], vs[i])};
  c.texturePixels = texturePixels;
  constexpr float eps = 0.01f;
  const bool upright = std::abs(p[0].y - p[1].y) < eps && std::abs(p[3].y - p[2].y) < eps &&
                       std::abs(p[0].x - p[3].x) < eps && std::abs(p[1].x - p[2].x) < eps;
  // An upright part is also described as a plain rectangle. dest keeps positive sizes and
  // mirroring goes into the flags: with p[0].x = 300 and p[1].x = 200, flipX is set and dest
  // starts at 200 with width 100.
  if (upright) {
    c.axisAligned = true;
    c.flipX = p[1].x < p[0].x;
    c.flipY = p[3].y < p[0].y;
    const float dx0 = std::min(p[0].x, p[1].x), dy0 = std::min(p[0].y, p[3].y);
    c.dest = {dx0, dy0, std::abs(p[1].x - p[0].x), std::abs(p[3].y - p[0].y)};
    // Corners are picked by their place in the source, not on screen, so uvRect has positive sizes
    // for u0 < u1 and v0 < v1 even when the quad is mirrored.
    const Vec2 a = SourceUv(s, u0, v1), b = SourceUv(s, u1, v0);  // top-left and bottom-right
    c.uvRect = {a.x, a.y, b.x - a.x, b.y - a.y};
  }
}

// The part [u0, u1] × [v0, v1] of the sprite's rect at the same part of the quad.
void EmitQuad(Frame& f, const Sprite& s, const Vec2 q[4], Color color, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1) {
  // Side lengths rather than coordinate differences, so the result also holds for a rotated quad.
  // A sprite 64 wide in a texture 256 wide, shown 128 pixels wide, asks for the whole texture at
  // 256 × 128 / 64 = 512 pixels.
  const float lenX = (q[1] - q[0]).Magnitude(), lenY = (q[3] - q[0]).Magnitude();
  const Vec2 texturePixels{s.textureSize.x * lenX / std::max(s.rect.width, 1e-6f),
                           s.textureSize.y * lenY / std::max(s.rect.height, 1e-6f)};
  // The same fractions serve for position and source, so a partial fill cuts the picture off
  // instead of squeezing it.
  const float part[4] = {u0, v0, u1, v1};
  EmitPart(f, s, q, color, part, part, texturePixels);
}

// Nine parts: the corners keep their size, the edges stretch along, the middle both ways. Upright, the
// corners are a whole number of pixels and every slice edge falls on a whole pixel, so the parts
// meet without a seam at any scale.
void EmitSliced(Frame& f, const Sprite& s, const Vec2 q[4], Color color, float border, Vec2 rectSize) {
  const float lenX = (q[1] - q[0]).Magnitude(), lenY = (q[3] - q[0]).Magnitude();
  // Pixels per canvas unit, measured along x and used for the corners in both directions.
  const float perUnit = rectSize.x > 0 ? lenX / rectSize.x : 0;
  if (perUnit <= 0 || lenY <= 0 || s.rect.width <= 0 || s.rect.height <= 0) return;
  constexpr float eps = 0.01f;
  const bool upright = std::abs(q[0].y - q[1].y) < eps && std::abs(q[3].y - q[2].y) < eps &&
                       std::abs(q[0].x - q[3].x) < eps && std::abs(q[1].x - q[2].x) < eps;
  // Corners as large as the border in canvas units, smaller when the element is too small for them.
  const float wanted = upright ? std::round(border * perUnit) : border * perUnit;
  // Capped at half of each side so that opposite corners cannot overlap. A border of 10 at 1.5
  // pixels per unit wants 15 pixels, but an element 24 pixels high allows only 12.
  const float corner = std::min({wanted, lenX / 2, lenY / 2});
  if (corner <= 0) return;
  const float scale = corner / border;  // screen pixels per source pixel
  const Vec2 texturePixels{s.textureSize.x * scale, s.textureSize.y * scale};
  // Cut positions as fractions of the quad: a corner of 20 pixels on a side of 200 gives 0, 0.1,
  // 0.9 and 1.
  float px[4] = {0, corner / lenX, 1 - corner / lenX, 1}, py[4] = {0, corner / lenY, 1 - corner / lenY, 1};
  if (upright) {
    // Each edge at its whole pixel, as a fraction of the quad (which may be mirrored).
    auto snap = [](float (&at)[4], float from, float to) {
      // Rounds on the screen, then converts back to a fraction. From 10.4 to 110.4, the cut at 0.1
      // lies at 20.4, snaps to 20 and becomes 0.096. When mirrored, to - from is negative and the
      // signs cancel.
      for (float& a : at) a = (std::round(from + (to - from) * a) - from) / (to - from);
    };
    snap(px, q[0].x, q[1].x);
    snap(py, q[0].y, q[3].y);
  }
  // The same cuts in the source, where border counts source pixels: 16 of 64 gives 0, 0.25, 0.75
  // and 1. They do not shrink with the corner, so a small element shows the full corner picture
  // scaled down.
  const float ux[4] = {0, border / s.rect.width, 1 - border / s.rect.width, 1};
  const float uy[4] = {0, border / s.rect.height, 1 - border / s.rect.height, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (px[i + 1] == px[i] || py[j + 1] == py[j]) continue;  // a part squeezed to nothing
      const float pos[4] = {px[i], py[j], px[i + 1], py[j + 1]}, uv[4] = {ux[i], uy[j], ux[i + 1], uy[j + 1]};
      EmitPart(f, s, q, color, pos, uv, texturePixels);
    }
}

// A radial fill: the part of the quad swept from the origin direction through amount × 360°.
void EmitRadial(Frame& f, const Sprite& s, const Vec2 q[4], Color color, int origin, float amount, bool clockwise) {
  if (color.a <= 0.0f || amount <= 0.0f) return;
  // A full circle needs no cut, and the plain quad can be marked axis-aligned, which the polygon
  // built below is not.
  if (amount >= 1.0f) return EmitQuad(f, s, q, color);
  auto at = [&](Vec2 uv) { return q[0] + (q[1] - q[0]) * uv.x + (q[3] - q[0]) * uv.y; };
  // Stretches the direction until its larger component reaches 0.5. At 45° both are 0.707, t is
  // 0.707 and the point is the corner (1, 1).
  auto edge = [](float a) {  // where the ray from the centre at angle a (radians) leaves the unit square
    const float c = std::cos(a), sn = std::sin(a);
    const float t = 0.5f / std::max(std::abs(c), std::abs(sn));
    return Vec2{0.5f + c * t, 0.5f + sn * t};
  };
  const float pi = engine::Mathf::PI;
  // Angles run counter-clockwise from the right, so origins 0 to 3 start at the bottom, right, top
  // and left. Other values are clamped to this range.
  const float startAngles[4] = {-pi / 2, 0, pi / 2, pi};
  const float start = startAngles[std::clamp(origin, 0, 3)];
  const float sweep = amount * 2 * pi * (clockwise ? -1.0f : 1.0f);
  // The outline starts at the centre, then the rim point where the sweep begins. The sort below
  // skips these two.
  std::vector<Vec2> uv{{0.5f, 0.5f}, edge(start)};
  // The square's corners lie at 45°, 135°, 225° and 315°; add those the sweep passes.
  for (int k = -8; k <= 8; ++k) {
    // k spans more than a full turn both ways, so every start angle and direction finds its
    // corners. rel is the distance along the sweep. Starting at the top, half a turn clockwise,
    // 45° and -45° qualify with rel 45° and 135°.
    const float corner = pi / 4 + k * pi / 2;
    const float rel = (corner - start) * (clockwise ? -1.0f : 1.0f);
    if (rel > 0 && rel < std::abs(sweep)) uv.push_back(edge(corner));
  }
  // Corners must come in sweep order.
  std::sort(uv.begin() + 2, uv.end(), [&](Vec2 a, Vec2 b) {
    auto rel = [&](Vec2 p) {
      float r = (std::atan2(p.y - 0.5f, p.x - 0.5f) - start) * (clockwise ? -1.0f : 1.0f);
      while (r < 0) r += 2 * pi;
      return r;
    };
    return rel(a) < rel(b);
  });
  // Added after the sort so that it stays last. With the centre, the start and at most four
  // corners, the outline has no more than seven points.
  uv.push_back(edge(start + sweep));
  // Built aside and added at the end, so a shape off screen leaves the list untouched.
  DrawCommand c;
  c.kind = DrawCommand::Kind::Picture;
  c.sprite = &s;
  c.color = color;
  c.vertexCount = static_cast<std::uint8_t>(std::min<std::size_t>(uv.size(), c.vertices.size()));
  for (std::size_t i = 0; i < c.vertexCount; ++i) c.vertices[i] = {at(uv[i]), SourceUv(s, uv[i].x, uv[i].y)};
  Vec2 pts[10];
  for (std::size_t i = 0; i < c.vertexCount; ++i) pts[i] = c.vertices[i].position;
  if (OffScreen(f, pts, c.vertexCount)) return;
  const float lenX = (q[1] - q[0]).Magnitude(), lenY = (q[3] - q[0]).Magnitude();
  c.texturePixels = {s.textureSize.x * lenX / std::max(s.rect.width, 1e-6f),
                     s.textureSize.y * lenY / std::max(s.rect.height, 1e-6f)};
  f.out.commands.push_back(c);
}

// Without a sprite the white one is drawn in the image's colour. Slicing is decided before
// filling, so a sliced image ignores fillAmount, and one without a sprite or border is drawn as a
// plain quad.
void EmitImage(Frame& f, Image& img, const Vec2 q0[4], Vec2 rectSize) {
  const Sprite* s = img.sprite ? img.sprite.get() : Sprites::White().get();
  Vec2 q[4] = {q0[0], q0[1], q0[2], q0[3]};
  if (img.preserveAspect && img.sprite && s->rect.width > 0 && s->rect.height > 0) {
    // Shrink one side about the centre so the picture keeps its shape.
    const float w = (q[1] - q[0]).Magnitude(), h = (q[3] - q[0]).Magnitude();
    const float want = s->rect.width / s->rect.height;
    float su = 1, sv = 1;
    // In a box of 200 × 100 a square sprite has want = 1; 200 / 100 is larger, so su = 1 × 100 /
    // 200 = 0.5, leaving 50 pixels free on each side.
    if (h > 0 && w / h > want) su = want * h / w;
    else if (w > 0) sv = (w / want) / std::max(h, 1e-6f);
    const Vec2 ex = (q[1] - q[0]), ey = (q[3] - q[0]);
    const Vec2 o = q[0] + ex * ((1 - su) / 2) + ey * ((1 - sv) / 2);
    q[0] = o, q[1] = o + ex * su, q[2] = o + ex * su + ey * sv, q[3] = o + ey * sv;
  }
  const Color color = img.drawColor();
  if (img.type == Image::Type::Sliced && img.sprite && img.sliceBorder > 0)
    return EmitSliced(f, *s, q, color, img.sliceBorder, rectSize);
  const float fill = engine::Mathf::Clamp01(img.fillAmount);
  if (img.type != Image::Type::Filled || fill >= 1.0f) return EmitQuad(f, *s, q, color);
  if (fill <= 0.0f) return;
  switch (img.fillMethod) {
    case Image::FillMethod::Horizontal:
      // Origin 1 fills from the right: a fill of 0.25 shows u from 0.75 to 1. Other origins fill
      // from the left.
      return img.fillOrigin == 1 ? EmitQuad(f, *s, q, color, 1 - fill, 0, 1, 1) : EmitQuad(f, *s, q, color, 0, 0, fill, 1);
    case Image::FillMethod::Vertical:
      // Origin 1 fills downward from the top, other origins upward from the bottom.
      return img.fillOrigin == 1 ? EmitQuad(f, *s, q, color, 0, 1 - fill, 1, 1) : EmitQuad(f, *s, q, color, 0, 0, 1, fill);
    case Image::FillMethod::Radial360:
      return EmitRadial(f, *s, q, color, img.fillOrigin, fill, img.fillClockwise);
  }
}

void EmitText(Frame& f, Text& t, const Vec2 q[4], float rectHeight) {
  if (t.text.empty()) return;
  const Color color = t.drawColor();
  if (color.a <= 0.0f) return;
  if (OffScreen(f, q, 4)) return;
  DrawCommand& c = f.out.commands.emplace_back();
  c.kind = DrawCommand::Kind::Text;
  c.text = &t;
  c.color = color;
  // Text is placed by the upright box around its four corners, also when the element is turned.
  float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, q[i].x), maxX = std::max(maxX, q[i].x);
    minY = std::min(minY, q[i].y), maxY = std::max(maxY, q[i].y);
  }
  c.dest = {minX, minY, maxX - minX, maxY - minY};
  c.axisAligned = true;
  // Font and outline scale with the element's height on screen: 50 pixels for 25 units gives 2, so
  // font size 14 becomes 28 pixels. A rectangle without height gives 0.
  const float pixelsPerUnit = rectHeight > 0 ? (q[3] - q[0]).Magnitude() / rectHeight : 0;
  c.fontPixels = t.fontSize * pixelsPerUnit;
  c.outlinePixels = t.outline ? std::max(t.outlineWidth * pixelsPerUnit, 0.0f) : 0;
  c.outlineColor = t.outlineColor;
  // Multiplied so that the outline fades together with the text.
  c.outlineColor.a *= color.a;
}

void EmitCanvas(Frame& f, Canvas& canvas) {
  // The type tag decides the cast, so it must match the real class. Graphics with other tags add
  // no command.
  canvas.VisitPlacedGraphics(f.cam, [&](Graphic& g, const Vec2 q[4], Vec2 size) {
    if (g.typeTag() == Image::kTag) return EmitImage(f, static_cast<Image&>(g), q, size);
    if (g.typeTag() == Text::kTag) return EmitText(f, static_cast<Text&>(g), q, size.y);
  });
}

void EmitSprite(Frame& f, SpriteRenderer& r) {
  Vec3 w[4];
  if (!r.WorldCorners(w)) return;
  Vec2 q[4];
  for (int i = 0; i < 4; ++i) q[i] = f.cam->WorldToScreenPoint(w[i]).xy();
  EmitQuad(f, *r.sprite, q, r.color);
}

void EmitParticles(Frame& f, ParticleSystem& ps) {
  const Sprite& s = ps.sprite ? *ps.sprite : *Sprites::Dot();
  // Pixels per world unit: at 0.01 units per pixel, a particle of size 1 is 100 pixels wide.
  const float k = 1.0f / f.cam->unitsPerPixel();
  for (const auto& p : ps.particles()) {
    // Share of the lifetime that has passed. At age 1 of 4, t is 0.25; with endSizeFactor 0 the
    // size is down to 75%, and with fadeOut so is the alpha.
    const float t = engine::Mathf::Clamp01(p.age / p.lifetime);
    const float size = p.size * (1.0f + (ps.endSizeFactor - 1.0f) * t) * k;
    Color c = p.color;
    if (ps.fadeOut) c.a *= 1.0f - t;
    const Vec2 centre = f.cam->WorldToScreenPoint(p.position).xy();
    const Vec2 h{size * 0.5f, size * 0.5f};
    // Built in screen space around the centre, so particles face the viewer and stay upright.
    const Vec2 q[4] = {centre - h, {centre.x + h.x, centre.y - h.y}, centre + h, {centre.x - h.x, centre.y + h.y}};
    EmitQuad(f, s, q, c);
  }
}

// Sort keys copied from three unrelated classes so that one sort can mix them. kind must name the
// class item was stored from, since the cast back from void* checks nothing.
struct WorldItem {
  int layer, order;
  float z;
  std::uint64_t serial;
  int kind;  // 0 picture, 1 particles, 2 canvas
  void* item;
};

}  // namespace

void RenderModel::Build(DrawList& out) {
  out.commands.clear();
  out.width = engine::Screen::width();
  out.height = engine::Screen::height();
  engine::Camera* cam = engine::Camera::main();
  out.background = cam ? cam->backgroundColor : Color::Black();
  Frame f{out, cam, float(out.width), float(out.height)};
  // Must precede the emitters, which read element corners from the Transforms that layout writes.
  Canvas::UpdateAllLayouts();

  if (cam) {
    std::vector<WorldItem> items;
    for (SpriteRenderer* r : SpriteRenderer::all()) {
      // EmitSprite dereferences the sprite without a test and relies on this filter.
      if (!r->sprite || !r->gameObject() || !r->isActiveAndEnabled() || r->destroyPending()) continue;
      items.push_back({SortingLayer::GetLayerValueFromName(r->sortingLayerName), r->sortingOrder,
                       r->transform().position().z, r->gameObject()->creationSerial(), 0, r});
    }
    for (ParticleSystem* p : ParticleSystem::all()) {
      if (!p->gameObject() || !p->isActiveAndEnabled() || p->particles().empty()) continue;
      items.push_back({SortingLayer::GetLayerValueFromName(p->sortingLayerName), p->sortingOrder,
                       p->transform().position().z, p->gameObject()->creationSerial(), 1, p});
    }
    for (Canvas* c : Canvas::all()) {
      // Nested canvases do not become items of their own, and screen-space ones are drawn after
      // the world.
      if (!c->gameObject() || !c->isActiveAndEnabled() || c->renderMode != RenderMode::WorldSpace || !c->isRootCanvas())
        continue;
      items.push_back({SortingLayer::GetLayerValueFromName(c->sortingLayerName), c->sortingOrder,
                       c->transform().position().z, c->gameObject()->creationSerial(), 2, c});
    }
    // std::sort does not keep the order of equal items, so the creation serial settles ties and
    // overlapping objects do not swap between frames.
    std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      if (a.z != b.z) return a.z > b.z;  // farther first
      return a.serial < b.serial;
    });
    for (const WorldItem& it : items) {
      if (it.kind == 0) EmitSprite(f, *static_cast<SpriteRenderer*>(it.item));
      else if (it.kind == 1) EmitParticles(f, *static_cast<ParticleSystem*>(it.item));
      else EmitCanvas(f, *static_cast<Canvas*>(it.item));
    }
  }
  // Outside the camera test, so the interface is drawn even in a scene without a main camera.
  for (Canvas* c : Canvas::ScreenCanvasesInOrder()) EmitCanvas(f, *c);
}

}  // namespace render
