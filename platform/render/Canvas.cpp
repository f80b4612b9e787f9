/*
 * Places canvases on the screen or in front of a camera, lays out the object trees below them and
 * hands their graphics to callbacks in tree order. Each canvas joins a shared list on
 * construction, and the layout pass and the sorted list of screen canvases both start from it.
 * UpdateLayout first sets a root canvas's position and scale, then carries sizes down from parent
 * to child. The layout pass calls it on root canvases only, because nested ones are reached
 * through their root's tree.
 */
#include "platform/render/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/EventSystem.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"

namespace render {
using engine::Vec2;
using engine::Vec3;

namespace {
std::vector<Canvas*>& Canvases() {
  // Never freed: components still unregister from it while the program exits.
  static auto* c = new std::vector<Canvas*>();
  return *c;
}

// Parents are laid out before their children, whose rectangles are found from the size carried down.
void LayoutTree(engine::GameObject* obj, const RectTransform* parent, Vec2 parentSize) {
  if (!obj->activeSelf()) return;
  RectTransform* rt = TaggedComponent<RectTransform>(*obj);
  // An object without a rectangle passes null and a zero size down, so its children are laid out
  // as if they had no parent rectangle.
  Vec2 size;
  if (rt) {
    rt->LayoutWithin(parent, parentSize);
    size = rt->SizeWithin(parent ? &parentSize : nullptr);
  }
  for (engine::GameObject* child : obj->transform().children()) LayoutTree(child, rt, size);
}

Graphic* DrawnGraphic(const std::unique_ptr<engine::Component>& c) {
  if (!IsGraphicTag(c->typeTag())) return nullptr;
  auto* g = static_cast<Graphic*>(c.get());
  return g->enabled() && !g->destroyPending() ? g : nullptr;
}

// Depth first, an object's own graphics before those of its children, so drawing in this order
// puts children on top of their parents.
void VisitTree(engine::GameObject* obj, const std::function<void(Graphic&)>& fn) {
  if (!obj->activeSelf()) return;
  for (const auto& c : obj->components())
    if (Graphic* g = DrawnGraphic(c)) fn(*g);
  for (engine::GameObject* child : obj->transform().children()) VisitTree(child, fn);
}

// The object's rectangle; a graphic's object without one gets one, as Graphic::rectTransform gives.
RectTransform* RectOf(engine::GameObject& obj) {
  if (auto* rt = TaggedComponent<RectTransform>(obj)) return rt;
  for (const auto& c : obj.components())
    if (IsGraphicTag(c->typeTag())) return static_cast<Graphic*>(c.get())->rectTransform();
  return nullptr;
}

// Walks the tree like VisitTree but also works out each rectangle's size on the way down from its
// parent's size, so no object has to climb its ancestors for it.
struct PlacedWalk {
  const Canvas& canvas;
  const engine::Camera* camera;
  const Canvas::PlacedGraphicFn& fn;

  void Visit(engine::GameObject* obj, const RectTransform* rt, Vec2 size) const {
    bool placed = false;
    Vec2 corners[4];
    for (const auto& c : obj->components()) {
      Graphic* g = DrawnGraphic(c);
      if (!g || !rt) continue;
      // Worked out at the first drawn graphic and shared by the object's others; objects that draw
      // nothing skip the cost.
      if (!placed) rt->ScreenCornersAt(size, canvas, camera, corners), placed = true;
      fn(*g, corners, size);
    }
    for (engine::GameObject* child : obj->transform().children()) {
      if (!child->activeSelf()) continue;
      // This may add a rectangle component to the child, so it comes before the loop over the
      // child's components starts.
      const RectTransform* crt = RectOf(*child);
      Visit(child, crt, crt ? crt->SizeWithin(rt ? &size : nullptr) : Vec2{});
    }
  }
};
}  // namespace

// A canvas is listed from construction to destruction, active or not, so code that walks the list
// has to filter it.
Canvas::Canvas() {
  SetTypeTag(kTag);
  Canvases().push_back(this);
  EventSystem::InstallOnce();
}

Canvas::~Canvas() {
  auto& c = Canvases();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

const std::vector<Canvas*>& Canvas::all() { return Canvases(); }

void Canvas::Awake() {
  // The rectangle must exist before UpdateLayout below, which reads the canvas size from it.
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  if (isRootCanvas() && !GetComponent<GraphicRaycaster>()) gameObject()->AddComponent<GraphicRaycaster>();
  UpdateLayout();
}

float Canvas::scaleFactor() const {
  if (!scaleWithScreenSize) return constantScale > 0 ? constantScale : 1.0f;
  const float rw = referenceResolution.x > 0 ? referenceResolution.x : 1;
  const float rh = referenceResolution.y > 0 ? referenceResolution.y : 1;
  if (fitInside) return std::min(engine::Screen::width() / rw, engine::Screen::height() / rh);
  // Blends the ratios as logarithms, so that doubling one side and halving the other cancel out.
  // With a 100 x 100 reference on a 200 x 50 screen the logs are 1 and -1; a match of 0.5 gives
  // 2^0 = 1, where a plain average would give 1.25. A match of 0 follows the width alone, 1 the
  // height alone.
  const float lw = std::log2(engine::Screen::width() / rw), lh = std::log2(engine::Screen::height() / rh);
  const float m = engine::Mathf::Clamp01(matchWidthOrHeight);
  return std::pow(2.0f, lw + (lh - lw) * m);
}

bool Canvas::isRootCanvas() const {
  for (engine::Transform* t = transform().parent(); t; t = t->parent())
    if (TaggedComponent<Canvas>(*t->gameObject())) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* found = this;
  // Climbs to the top without stopping early, because the last canvas met is the outermost one.
  for (engine::Transform* t = transform().parent(); t; t = t->parent())
    if (Canvas* c = TaggedComponent<Canvas>(*t->gameObject())) found = c;
  return found;
}

RectTransform* Canvas::rectTransform() {
  auto* rt = gameObject() ? TaggedComponent<RectTransform>(*gameObject()) : nullptr;
  return rt ? rt : gameObject()->AddComponent<RectTransform>();
}

Vec2 Canvas::ToScreen(Vec3 p) const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return p.xy();
  return ToScreen(p, engine::Camera::main());
}

// Without a camera the point is taken as pixels already, which agrees with UpdateLayout placing a
// camera canvas in pixels when there is no main camera.
Vec2 Canvas::ToScreen(Vec3 p, const engine::Camera* camera) const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return p.xy();
  if (camera) return camera->WorldToScreenPoint(p).xy();
  return p.xy();
}

Vec3 Canvas::FromScreen(Vec2 screen) const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return {screen.x, screen.y, 0};
  if (engine::Camera* cam = engine::Camera::main()) {
    // For a world-space canvas this is the distance along z from the camera to the plane z = 0: a
    // camera at z = -10 gives 10.
    const float depth = renderMode == RenderMode::ScreenSpaceCamera ? planeDistance : -cam->transform().position().z;
    return cam->ScreenToWorldPoint({screen.x, screen.y, depth});
  }
  return {screen.x, screen.y, 0};
}

void Canvas::UpdateLayout() {
  if (!gameObject()) return;
  // Nested and world-space canvases keep the position and scale they were given; only their
  // children are laid out.
  if (isRootCanvas() && renderMode != RenderMode::WorldSpace) {
    engine::Transform& t = transform();
    const float s = scaleFactor();
    engine::Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? engine::Camera::main() : nullptr;
    if (cam) {
      // One canvas unit covers s pixels, so at 0.01 world units per pixel and a scale of 2 it
      // becomes 0.02 world units.
      const float k = cam->unitsPerPixel() * s;
      t.SetPosition(cam->transform().position() + Vec3{0, 0, planeDistance});
      t.SetRotation(0);
      t.SetLocalScale({k, k, k});
    } else {
      // Here world units are pixels and the canvas sits at the middle of the screen: (270, 480)
      // for 540 x 960.
      t.SetPosition({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f, 0});
      t.SetRotation(0);
      t.SetLocalScale({s, s, 1});
    }
    rectTransform()->pivot = {0.5f, 0.5f};
  }
  const RectTransform* rt = TaggedComponent<RectTransform>(*gameObject());
  const Vec2 size = rt ? rt->size() : Vec2{};
  for (engine::GameObject* child : gameObject()->transform().children()) LayoutTree(child, rt, size);
}

std::vector<Canvas*> Canvas::ScreenCanvasesInOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : Canvases())
    if (c->gameObject() && c->isActiveAndEnabled() && !c->destroyPending() && c->isRootCanvas() &&
        c->renderMode != RenderMode::WorldSpace)
      out.push_back(c);
  // Lowest sorting order first; equal orders fall back to creation order, so the result does not
  // depend on how the shared list is arranged.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject()->creationSerial() < b->gameObject()->creationSerial();
  });
  return out;
}

void Canvas::UpdateAllLayouts() {
  // Walks a copy, because constructing a canvas appends to the shared list and could invalidate
  // the loop's iterators.
  for (Canvas* c : std::vector<Canvas*>(Canvases()))
    if (c->gameObject() && c->gameObject()->activeInHierarchy() && c->isRootCanvas()) c->UpdateLayout();
}

void Canvas::VisitGraphics(const std::function<void(Graphic&)>& fn) {
  if (gameObject()) VisitTree(gameObject(), fn);
}

void Canvas::VisitPlacedGraphics(const engine::Camera* camera, const PlacedGraphicFn& fn) {
  // Visit tests only the children's active flags, so the canvas's own object is tested here.
  if (!gameObject() || !gameObject()->activeSelf()) return;
  const RectTransform* rt = RectOf(*gameObject());
  PlacedWalk{*this, camera, fn}.Visit(gameObject(), rt, rt ? rt->size() : Vec2{});
}

}  // namespace render
