#pragma once
// 2D hit areas for point queries, and simple bodies moved by forces and gravity each physics step.
// Hit areas live in the object's plane: a box follows the object's position, rotation and scale;
// a circle follows position and scale (its radius grows with the larger axis).
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Rigidbody2D;

class Collider2D : public Behaviour {
 public:
  Collider2D();
  ~Collider2D() override;
  bool isTrigger = false;
  Vec2 offset;

  // The point (world units) is inside this area; ignores enabled and active state.
  virtual bool ContainsPoint(Vec2 world) const = 0;
  Rigidbody2D* attachedRigidbody() const;
  // Creation order of the collider; later ones win ties in point queries.
  std::uint64_t serial() const { return serial_; }

 private:
  std::uint64_t serial_;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  bool ContainsPoint(Vec2 world) const override;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  bool ContainsPoint(Vec2 world) const override;
};

enum class ForceMode2D { Force, Impulse };

// Semi-implicit Euler per physics step (Time::fixedDeltaTime):
//   v += (gravity × gravityScale + force / mass) × dt;  v /= 1 + drag × dt;  position += v × dt
// and the same for rotation (degrees) with torque / inertia and angularDrag. Forces added between
// steps act for one step and are then cleared; impulses change the velocity at once. A kinematic
// body ignores forces and gravity but still moves by its velocity. Nothing moves at time scale 0,
// because no physics steps run.
class Rigidbody2D : public Behaviour {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  Vec2 velocity;
  float angularVelocity = 0;  // degrees per second, counter-clockwise
  float gravityScale = 1;
  float mass = 1;
  float inertia = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool isKinematic = false;

  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  // The force is given in the body's own frame (turned by its rotation).
  void AddRelativeForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  Vec2 pendingForce() const { return force_; }

  // One step of dt seconds; the physics system calls this for every active, enabled body.
  void Integrate(float dt);

 private:
  Vec2 force_;
  float torque_ = 0;
};

class Physics2D {
 public:
  static inline Vec2 gravity{0.0f, -9.81f};
  static inline bool queriesHitTriggers = true;

  // The collider at a point among active, enabled ones whose object's layer is in the mask:
  // the one nearest the viewer (lowest z) wins, then the latest created. Null when none.
  static Collider2D* OverlapPoint(Vec2 world, int layerMask = ~0);
  // All of them, best first.
  static std::vector<Collider2D*> OverlapPointAll(Vec2 world, int layerMask = ~0);

  // Runs one physics step over every body; the physics system calls this.
  static void Step(float dt);
};

}  // namespace engine
