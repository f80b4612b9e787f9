#pragma once
// An orthographic camera. It looks along +z from its transform's position: lower z is nearer the
// viewer. orthographicSize is half the view's height in world units; the width follows the screen.
// Screen points are pixels with the origin at the lower-left corner, as Input reports them; their z
// is the distance in front of the camera.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Camera : public Behaviour {
 public:
  Camera();
  ~Camera() override;

  float orthographicSize = 5.0f;
  Color backgroundColor = Color::FromRGBA8(49, 77, 121);

  // The enabled camera on an active object tagged "MainCamera", else the first enabled camera.
  static Camera* main();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // World units per screen pixel.
  float unitsPerPixel() const;

  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The part of the z = 0 plane the camera sees, in world units.
  Rect ViewRect() const;

  static const std::vector<Camera*>& all();
};

}  // namespace engine
