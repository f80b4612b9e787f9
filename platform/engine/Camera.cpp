/*
 * Converts between screen pixels and world units with one scale, applied around the screen's
 * centre and the camera's position; the transform's rotation plays no part. Each camera joins a
 * shared list when constructed and leaves it when destroyed, and main() searches that list in
 * creation order.
 */
#include "platform/engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
  // Never freed: components still unregister from it while the program exits.
  static auto* cams = new std::vector<Camera*>();
  return *cams;
}
}  // namespace

Camera::Camera() { Cameras().push_back(this); }

Camera::~Camera() {
  auto& c = Cameras();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

const std::vector<Camera*>& Camera::all() { return Cameras(); }

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : Cameras()) {
    // A camera is listed from its constructor on, when gameObject() is still null, so that test
    // comes first.
    if (!c->gameObject() || !c->isActiveAndEnabled() || c->destroyPending()) continue;
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(Screen::width()) / Screen::height(); }
// With orthographicSize 5 and a screen 1000 pixels high, a pixel is 10 / 1000 = 0.01 units.
float Camera::unitsPerPixel() const {
  // A zero size would make every world point one screen point and the inverse divide by zero.
  return std::max(2.0f * std::abs(orthographicSize), 1e-6f) / Screen::height();
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Vec3 eye = transform().position();
  const float k = unitsPerPixel();
  // At 0.01 units per pixel, a point 100 pixels right of the centre lies 1 unit right of the eye.
  return {eye.x + (screen.x - Screen::width() * 0.5f) * k, eye.y + (screen.y - Screen::height() * 0.5f) * k,
          eye.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 eye = transform().position();
  const float k = unitsPerPixel();
  return {(world.x - eye.x) / k + Screen::width() * 0.5f, (world.y - eye.y) / k + Screen::height() * 0.5f,
          world.z - eye.z};
}

Rect Camera::ViewRect() const {
  const Vec3 eye = transform().position();
  const float h = unitsPerPixel() * Screen::height(), w = h * aspect();
  return {eye.x - w * 0.5f, eye.y - h * 0.5f, w, h};
}

}  // namespace engine
