/*
 * Works out where a sprite lies in the world and keeps two program-wide lists: the sorting layers
 * and the living renderers. A layer's value is its index in the list, so changing the list changes
 * the order. Renderers enter their roster on construction and leave it on destruction, and all()
 * exposes that roster.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Roster.h"

namespace render {
using engine::Vec3;

namespace {
std::vector<std::string>& Layers() {
  static std::vector<std::string> layers{"Default"};
  return layers;
}
engine::Roster<SpriteRenderer>& Renderers() {
  // Never freed: components still unregister from it while the program exits.
  static auto* r = new engine::Roster<SpriteRenderer>();
  return *r;
}
}  // namespace

void SortingLayer::SetLayers(const std::vector<std::string>& backToFront) {
  auto& l = Layers();
  l = backToFront;
  // A missing "Default" goes to the very back and shifts the rest: {"Bg", "Ui"} becomes Default 0,
  // Bg 1, Ui 2. Values obtained before this call may no longer fit.
  if (std::find(l.begin(), l.end(), "Default") == l.end()) l.insert(l.begin(), "Default");
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
  auto& l = Layers();
  for (std::size_t i = 0; i < l.size(); ++i)
    if (l[i] == name) return static_cast<int>(i);
  // This must come before the append, or an empty name would become a layer. The recursion ends
  // because "Default" is always in the list.
  if (name.empty()) return GetLayerValueFromName("Default");
  l.emplace_back(name);
  return static_cast<int>(l.size() - 1);
}

const std::vector<std::string>& SortingLayer::layers() { return Layers(); }

bool SetAnimatedColor(engine::Color& c, std::string_view property, float value) {
  if (property == "color.r") c.r = value;
  else if (property == "color.g") c.g = value;
  else if (property == "color.b") c.b = value;
  else if (property == "color.a") c.a = value;
  else return false;
  return true;
}

SpriteRenderer::SpriteRenderer() { Renderers().Add(this, rosterSlot_); }

SpriteRenderer::~SpriteRenderer() { Renderers().Remove(this, rosterSlot_); }

const std::vector<SpriteRenderer*>& SpriteRenderer::all() { return Renderers().items(); }

bool SpriteRenderer::WorldCorners(Vec3 out[4]) const {
  if (!sprite || !gameObject()) return false;
  const engine::Vec2 size = sprite->size();
  // The pivot sits at the local origin: a 2 by 1 sprite with pivot (0.25, 0.5) spans x from -0.5
  // to 1.5, and flipX turns that into 0.5 to -1.5.
  float x0 = -sprite->pivot.x * size.x, y0 = -sprite->pivot.y * size.y;
  float x1 = x0 + size.x, y1 = y0 + size.y;
  // Flipping mirrors about the pivot, as a negative scale would: each corner keeps its texture corner.
  if (flipX) x0 = -x0, x1 = -x1;
  if (flipY) y0 = -y0, y1 = -y1;
  const engine::Transform& t = transform();
  out[0] = t.TransformPoint({x0, y0, 0});
  out[1] = t.TransformPoint({x1, y0, 0});
  out[2] = t.TransformPoint({x1, y1, 0});
  out[3] = t.TransformPoint({x0, y1, 0});
  return true;
}

engine::Rect SpriteRenderer::bounds() const {
  Vec3 c[4];
  if (!WorldCorners(c)) return {};
  return engine::BoundingRect(c, 4);
}

bool SpriteRenderer::SetAnimatedFloat(std::string_view property, float value) {
  if (property == "enabled") {
    SetEnabled(value > 0.5f);
    return true;
  }
  return SetAnimatedColor(color, property, value);
}

}  // namespace render
