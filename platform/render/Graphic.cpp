/*
 * Keeps a roster of all live graphics and supplies what images and labels share: their rectangle,
 * canvas, drawn colour and animated properties. Image tries its own property names first and
 * passes the rest to Graphic.
 */
#include "platform/render/Graphic.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Roster.h"
#include "platform/render/Canvas.h"
#include "platform/render/RectTransform.h"
#include "platform/render/SpriteRenderer.h"

namespace render {

namespace {
engine::Roster<Graphic>& Graphics() {
  // Never freed: components still unregister from it while the program exits.
  static auto* g = new engine::Roster<Graphic>();
  return *g;
}
}  // namespace

Graphic::Graphic() { Graphics().Add(this, rosterSlot_); }

Graphic::~Graphic() { Graphics().Remove(this, rosterSlot_); }

const std::vector<Graphic*>& Graphic::all() { return Graphics().items(); }

RectTransform* Graphic::rectTransform() const {
  if (!gameObject()) return nullptr;
  auto* rt = TaggedComponent<RectTransform>(*gameObject());
  // Adding here means that even this const getter can change the object's component list.
  return rt ? rt : gameObject()->AddComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->canvas() : nullptr;
}

engine::Color Graphic::drawColor() const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

bool Graphic::SetAnimatedFloat(std::string_view property, float value) {
  if (property == "enabled") {
    // Animation curves carry floats, so a switch counts as on above one half.
    SetEnabled(value > 0.5f);
    return true;
  }
  return SetAnimatedColor(color, property, value);
}

void Image::SetNativeSize() {
  if (!sprite) return;
  // At 100 pixels per unit a source pixel is one canvas unit; at 50, k is 2 and a 200-pixel width
  // becomes 400 units.
  const float k = 100.0f / sprite->pixelsPerUnit;
  RectTransform* rt = rectTransform();
  rt->sizeDelta = {sprite->rect.width * k, sprite->rect.height * k};
  // With the anchors together the rectangle does not stretch with its parent, so sizeDelta is its
  // whole size.
  rt->anchorMax = rt->anchorMin;
}

bool Image::SetAnimatedFloat(std::string_view property, float value) {
  if (property == "fillAmount") {
    fillAmount = engine::Mathf::Clamp01(value);
    return true;
  }
  return Graphic::SetAnimatedFloat(property, value);
}

}  // namespace render
