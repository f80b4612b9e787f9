/*
 * Turns one finger or the mouse into camera movement. Update reads the pointer and drags, glides
 * or scrolls; LateUpdate then brings the result back inside Bounds, which the glide depends on
 * because it writes the position unchecked. Drags and the wheel go through SetPosition, which also
 * remembers the unclamped request for a later change of view size.
 */
#include "map/MapCamera.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/render/EventSystem.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

void MapCamera::Awake() {
  if (!Camera) Camera = GetComponent<engine::Camera>();
}

// The camera this control holds moves, wherever the control itself sits.
engine::Transform& MapCamera::view() const { return Camera ? Camera->transform() : transform(); }

Vec2 MapCamera::position() const { return view().localPosition().xy(); }

bool MapCamera::ReadFinger(TouchPhase& phase, Vec2& at) {
  if (Input::touchCount() > 0) {
    // A second finger stops the reading, so the view neither drags nor glides while touched is
    // still set.
    if (Input::touchCount() != 1) return false;
    const engine::Touch t = Input::GetTouch(0);
    phase = t.phase;
    at = t.position;
    return true;
  }
  // The mouse acts as the finger where there is no touch screen.
  at = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    mouseDown_ = true;
    phase = TouchPhase::Began;
    return true;
  }
  // The second test catches a release whose button-up frame was not seen here.
  if (mouseDown_ && (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0))) {
    mouseDown_ = false;
    phase = TouchPhase::Ended;
    return true;
  }
  if (mouseDown_) {
    phase = TouchPhase::Moved;
    return true;
  }
  return false;
}

void MapCamera::Update() {
  TouchPhase phase{};
  Vec2 at;
  if (ReadFinger(phase, at)) {
    switch (phase) {
      case TouchPhase::Began:
        touched = true;
        // A new press stops any glide still running.
        deltaV = {};
        _prevPosition = firstV = at;
        currentTime = static_cast<float>(engine::Time::time());
        break;
      case TouchPhase::Moved:
        MoveCamera(_prevPosition, at);
        // Kept in screen points as the speed of a flick. The glide starts on the first frame with
        // no finger, after touched is cleared.
        deltaV = _prevPosition - at;
        _prevPosition = at;
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        touched = false;
        break;
      case TouchPhase::Stationary:
        break;
    }
  } else if (!touched) {
    // Gliding on after a flick.
    deltaV = deltaV * (1 - 10 * engine::Time::deltaTime());
    const Vec3 p = view().localPosition();
    view().SetLocalPosition({p.x + deltaV.x / 30, p.y + deltaV.y / 30, p.z});
  }
  const Vec2 wheel = Input::mouseScrollDelta();
  if (wheel.y != 0 && !render::EventSystem::IsPointerOverGameObject()) {
    deltaV = {};
    SetPosition(position() + Vec2{0, wheel.y * wheelStep});
  }
}

void MapCamera::LateUpdate() {
  // A changed size starts again from the requested point: a request of y = 2 held at 5 by a large
  // view can reach 2 once the view shrinks.
  if (Camera && Camera->orthographicSize != clampedAtSize_)
    Clamp(wanted_);
  else
    Clamp(position());
}

void MapCamera::MoveCamera(Vec2 prev, Vec2 cur) {
  if (render::EventSystem::IsPointerOverGameObject() || !Camera) return;
  const Vec3 a = Camera->ScreenToWorldPoint({prev.x, prev.y, 0});
  const Vec3 b = Camera->ScreenToWorldPoint({cur.x, cur.y, 0});
  // Both points are converted before the view moves, so their difference is the finger's path in
  // world units.
  SetPosition(position() + (a - b).xy());
}

void MapCamera::SetPosition(Vec2 p) {
  wanted_ = p;
  Clamp(p);
}

void MapCamera::Clamp(Vec2 p) {
  const Vec2 q = ApplyBounds(p);
  view().SetLocalPosition({q.x, q.y, view().localPosition().z});
  if (Camera) clampedAtSize_ = Camera->orthographicSize;
}

Vec2 MapCamera::ApplyBounds(Vec2 p) const {
  const float size = Camera ? Camera->orthographicSize : 5.0f;
  const float h = 2 * size;
  const float w = h * (Camera ? Camera->aspect()
                              : static_cast<float>(engine::Screen::width()) / std::max(1, engine::Screen::height()));
  // Keeps half a view from each edge: bounds 0 to 40 with size 5 allow y from 5 to 35. If the view
  // is larger than the bounds, the later min wins and the view lines up with the right or top
  // edge.
  float x = std::max(p.x, Bounds.x + w / 2);
  x = std::min(x, Bounds.x + Bounds.width - w / 2);
  float y = std::max(p.y, Bounds.y + h / 2);
  y = std::min(y, Bounds.y + Bounds.height - h / 2);
  return {x, y};
}
