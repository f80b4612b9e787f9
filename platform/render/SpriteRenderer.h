#pragma once
// Pictures in the world. Renderers are sorted by sorting layer, then drawing order (sortingOrder),
// then z (lower z is nearer the viewer and drawn later), then creation order.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Sprite.h"

namespace render {

// Named drawing layers, back to front. "Default" is always there; a name not yet known is added
// in front of the others the first time it is used.
class SortingLayer {
 public:
  static void SetLayers(const std::vector<std::string>& backToFront);
  static int GetLayerValueFromName(std::string_view name);
  static const std::vector<std::string>& layers();
};

class SpriteRenderer : public engine::Behaviour, public engine::AnimatedProperties {
 public:
  SpriteRenderer();
  ~SpriteRenderer() override;

  SpritePtr sprite;
  engine::Color color = engine::Color::White();
  int sortingOrder = 0;
  std::string sortingLayerName = "Default";
  bool flipX = false, flipY = false;

  // World-space corners of the drawn picture: lower-left, lower-right, upper-right, upper-left.
  // False without a sprite.
  bool WorldCorners(engine::Vec3 out[4]) const;
  // The axis-aligned world box around the picture (empty without a sprite).
  engine::Rect bounds() const;

  // "color.r/g/b/a", "enabled".
  bool SetAnimatedFloat(std::string_view property, float value) override;

  static const std::vector<SpriteRenderer*>& all();

 private:
  std::size_t rosterSlot_ = 0;
};

// Shared by the renderers that take animated colours.
bool SetAnimatedColor(engine::Color& c, std::string_view property, float value);

}  // namespace render
