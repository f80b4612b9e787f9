/*
 * Answers point queries against colliders and moves bodies by simple integration; nothing here
 * resolves collisions. Constructors add ids to two lists, and Live turns a list into pointers
 * while dropping ids whose objects are gone. The first body registers one physics system for all
 * bodies, which calls Step to integrate the active ones.
 */
#include "platform/engine/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

std::vector<ObjectId>& Colliders() {
  static std::vector<ObjectId> ids;
  return ids;
}

std::vector<ObjectId>& Bodies() {
  static std::vector<ObjectId> ids;
  return ids;
}

// Compacts the list in place and keeps its order: {a, gone, c} becomes {a, c}. The static_cast is
// unchecked, so each list must hold ids of T only. Use the pointers at once, since destroying an
// object leaves them dangling.
template <class T>
std::vector<T*> Live(std::vector<ObjectId>& ids) {
  std::vector<T*> out;
  out.reserve(ids.size());
  std::size_t keep = 0;
  for (ObjectId idv : ids)
    if (Object* o = ObjectRegistry::Resolve(idv)) {
      ids[keep++] = idv;
      out.push_back(static_cast<T*>(o));
    }
  ids.resize(keep);
  return out;
}

// Counterclockwise for positive degrees: (1,0) turned by 90 gives about (0,1).
Vec2 Rotate(Vec2 v, float degrees) {
  if (degrees == 0.0f) return v;
  const float r = degrees * Mathf::PI / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

// ---- colliders ----

Collider2D::Collider2D() {
  static std::uint64_t next = 1;
  serial_ = next++;
  auto& ids = Colliders();
  // Queries sweep out gone colliders; without queries (a bot run) sweep here now and then.
  if (ids.size() >= 512 && serial_ % 256 == 0) Live<Collider2D>(ids);
  ids.push_back(id());
}

Collider2D::~Collider2D() = default;

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return gameObject() ? gameObject()->GetComponentInParent<Rigidbody2D>() : nullptr;
}

bool BoxCollider2D::ContainsPoint(Vec2 world) const {
  const Transform& t = transform();
  const Vec3 scale = t.lossyScale();
  if (scale.x == 0.0f || scale.y == 0.0f) return false;  // a flattened box covers nothing
  // Into the object's own frame: undoes position, rotation and scale of the whole parent chain.
  const Vec3 local = t.InverseTransformPoint(Vec3(world.x, world.y, t.position().z));
  // Compared in local units, edges included: size 2 with offset 0 accepts local -1 to 1.
  return std::abs(local.x - offset.x) <= size.x * 0.5f && std::abs(local.y - offset.y) <= size.y * 0.5f;
}

bool CircleCollider2D::ContainsPoint(Vec2 world) const {
  const Transform& t = transform();
  const Vec3 scale = t.lossyScale();
  // The larger axis decides, so uneven scale still gives a circle: radius 0.5 at scale (2, -3)
  // becomes 1.5.
  const float r = radius * std::max(std::abs(scale.x), std::abs(scale.y));
  const Vec3 centre = t.TransformPoint(Vec3(offset));
  const float dx = world.x - centre.x, dy = world.y - centre.y;
  return dx * dx + dy * dy <= r * r;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 world, int layerMask) {
  std::vector<Collider2D*> hits;
  for (Collider2D* c : Live<Collider2D>(Colliders())) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->isTrigger && !queriesHitTriggers) continue;
    const int layer = c->gameObject()->layer;
    // The range test comes first because shifting by a negative or too large amount is undefined.
    // Layer 3 tests mask bit 8.
    if (layer < 0 || layer > 31 || !(static_cast<unsigned>(layerMask) & (1u << layer))) continue;
    if (c->ContainsPoint(world)) hits.push_back(c);
  }
  // Lowest z comes first; at equal z the collider created later wins. OverlapPoint relies on this
  // order when it takes the front one.
  std::stable_sort(hits.begin(), hits.end(), [](Collider2D* a, Collider2D* b) {
    const float za = a->transform().position().z, zb = b->transform().position().z;
    if (za != zb) return za < zb;
    return a->serial() > b->serial();
  });
  return hits;
}

Collider2D* Physics2D::OverlapPoint(Vec2 world, int layerMask) {
  auto hits = OverlapPointAll(world, layerMask);
  return hits.empty() ? nullptr : hits.front();
}

// ---- bodies ----

Rigidbody2D::Rigidbody2D() {
  static bool installed = false;
  if (!installed) {
    installed = true;
    Engine::Get().AddSystem(
        Phase::Physics, [] { Physics2D::Step(Time::fixedDeltaTime()); },
        [] {
          for (Rigidbody2D* b : Live<Rigidbody2D>(Bodies()))
            if (b->isActiveAndEnabled()) return true;  // gravity and drag act on every live body
          return false;
        });
  }
  Bodies().push_back(id());
}

Rigidbody2D::~Rigidbody2D() = default;

// An impulse changes velocity at once (10 on mass 2 adds 5); any other mode adds up until the next
// Integrate.
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (mode == ForceMode2D::Impulse) {
    if (!isKinematic && mass > 0) velocity = velocity + force / mass;
  } else {
    force_ = force_ + force;
  }
}

void Rigidbody2D::AddRelativeForce(Vec2 force, ForceMode2D mode) {
  AddForce(Rotate(force, gameObject() ? transform().rotation() : 0.0f), mode);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (mode == ForceMode2D::Impulse) {
    if (!isKinematic && inertia > 0) angularVelocity += torque / inertia;
  } else {
    torque_ += torque;
  }
}

// Velocity is updated before position, so the move uses this step's new speed. A kinematic body
// skips forces, gravity and drag but still moves by its velocity.
void Rigidbody2D::Integrate(float dt) {
  if (!isKinematic) {
    Vec2 accel = Physics2D::gravity * gravityScale;
    if (mass > 0) accel = accel + force_ / mass;
    velocity = velocity + accel * dt;
    // Dividing cannot reverse the motion, however large drag * dt is: speed 10 with drag 5 and dt
    // 0.02 gives 10 / 1.1, about 9.09.
    velocity = velocity / (1.0f + std::max(0.0f, drag) * dt);
    if (inertia > 0) angularVelocity += torque_ / inertia * dt;
    angularVelocity /= 1.0f + std::max(0.0f, angularDrag) * dt;
  }
  // Cleared for kinematic bodies too, or forces would pile up and act all at once when the body
  // stops being kinematic.
  force_ = {};
  torque_ = 0;
  Transform& t = transform();
  if (velocity.x != 0.0f || velocity.y != 0.0f) {
    Vec3 p = t.position();
    t.SetPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
  }
  if (angularVelocity != 0.0f) t.SetRotation(t.rotation() + angularVelocity * dt);
}

void Physics2D::Step(float dt) {
  for (Rigidbody2D* b : Live<Rigidbody2D>(Bodies()))
    if (b->isActiveAndEnabled()) b->Integrate(dt);
}

}  // namespace engine
