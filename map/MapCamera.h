#pragma once
// The map's camera: one finger (on the desktop the mouse, and its wheel) drags the view, which
// glides on after a flick, slowing every frame, and always stays inside Bounds.
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

class MapCamera : public engine::Behaviour {
 public:
  // The camera it moves: given by the map's builder, never looked up, so a second camera in the
  // world (one a scene load left behind) cannot take the drags.
  engine::Ref<engine::Camera> Camera;
  // The part of the world the view must stay inside (world units).
  engine::Rect Bounds;
  // World units one wheel notch scrolls.
  float wheelStep = 1.5f;

  engine::Vec2 _prevPosition, firstV, deltaV;
  float currentTime = 0, speed = 0;
  bool touched = false;

  // Moves the view to p, kept inside Bounds. Should the view's size change later (the window's
  // shape fitted), p is asked for again, so the view stays where it was sent.
  void SetPosition(engine::Vec2 p);
  engine::Vec2 ApplyBounds(engine::Vec2 p) const;
  // Moves the view so that the world under `prev` comes under `cur` (screen points); ignored with
  // the pointer over the interface.
  void MoveCamera(engine::Vec2 prev, engine::Vec2 cur);
  engine::Vec2 position() const;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  // The finger this frame, or the mouse standing in for it: true while one is down (or lifting).
  bool ReadFinger(engine::TouchPhase& phase, engine::Vec2& at);
  void Clamp(engine::Vec2 p);
  engine::Transform& view() const;
  bool mouseDown_ = false;
  engine::Vec2 wanted_;
  float clampedAtSize_ = 0;
};
