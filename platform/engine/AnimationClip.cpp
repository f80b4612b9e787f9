/*
 * Evaluates keyframe curves and writes their values onto an object and its children. Keys and
 * events are put in time order as they are added, and the binary searches in Evaluate and the
 * insert functions rely on that order. SampleAnimation walks the bindings in the order they were
 * first set, resolves each child path, evaluates the curve, and tries the built-in transform and
 * active properties before the target's components.
 */
#include "platform/engine/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace engine {

// ---- AnimationCurve ----

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
  for (const Keyframe& k : keys) AddKey(k);
}

// Goes through AddKey, so unsorted input comes out ordered and, of two keys at one time, the later
// in the list wins.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  return AnimationCurve{Keyframe(t0, v0), Keyframe(t1, v1)};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve{Keyframe(t0, v, 0, 0), Keyframe(t1, v, 0, 0)};
}

// With zero slopes at both ends, a curve from 0 to 1 over one second gives about 0.156 at 0.25 s,
// where a straight line would give 0.25.
AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve{Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)};
}

int AnimationCurve::AddKey(Keyframe key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) {
    *it = key;
  } else {
    it = keys_.insert(it, key);
  }
  return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // t lies strictly between the first and last key here, so hi has a key before it. With keys at
  // 0, 1 and 2 and t = 1, hi is the key at 2 and k0 the key at 1.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& k1 = *hi;
  const Keyframe& k0 = *(hi - 1);
  const float dt = k1.time - k0.time;
  if (dt <= 0) return k1.value;
  const float u = (t - k0.time) / dt;
  if (!k0.outTangent && !k1.inTangent) return k0.value + (k1.value - k0.value) * u;
  const float slope = (k1.value - k0.value) / dt;
  const float m0 = k0.outTangent.value_or(slope);
  const float m1 = k1.inTangent.value_or(slope);
  // An infinite tangent is a step: hold the earlier value to the next key.
  if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
  // Tangents are per second while u runs from 0 to 1, hence the factor dt. For values 0 and 4 over
  // 2 s, a flat out tangent and no in tangent, m1 is 2 and halfway gives 2 - 0.5 = 1.5.
  const float u2 = u * u, u3 = u2 * u;
  const float h00 = 2 * u3 - 3 * u2 + 1;
  const float h10 = u3 - 2 * u2 + u;
  const float h01 = -2 * u3 + 3 * u2;
  const float h11 = u3 - u2;
  return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

// ---- AnimationClip ----

void AnimationClip::SetCurve(std::string childPath, std::string property, AnimationCurve curve) {
  for (auto& b : bindings_)
    if (b.path == childPath && b.property == property) {
      b.curve = std::move(curve);
      return;
    }
  bindings_.push_back({std::move(childPath), std::move(property), std::move(curve)});
}

void AnimationClip::AddEvent(float time, std::string function, int intArg) {
  AddEvent(AnimationEvent{time, std::move(function), intArg});
}

void AnimationClip::AddEvent(AnimationEvent e) {
  // Stable: events at one time fire in the order they were added.
  auto it = std::upper_bound(events_.begin(), events_.end(), e.time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  events_.insert(it, std::move(e));
}

float AnimationClip::length() const {
  // Zero counts as an explicit length; only a negative value asks for the derived one, where keys
  // up to 0.8 s and an event at 1 s give 1.
  if (explicitLength_ >= 0) return explicitLength_;
  float len = 0;
  for (const auto& b : bindings_) len = std::max(len, b.curve.endTime());
  for (const auto& e : events_) len = std::max(len, e.time);
  return len;
}

namespace {

bool SetBuiltIn(GameObject* target, std::string_view prop, float v) {
  Transform& t = target->transform();
  auto axis = [&](std::string_view base) -> int {
    if (prop.size() != base.size() + 2 || prop.substr(0, base.size()) != base || prop[base.size()] != '.') return -1;
    char c = prop.back();
    return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1;
  };
  // Works on a copy and changes one axis, so curves on x and y of one vector combine instead of
  // overwriting each other.
  auto setAxis = [](Vec3 p, int a, float value) {
    (a == 0 ? p.x : a == 1 ? p.y : p.z) = value;
    return p;
  };
  if (int a = axis("localPosition"); a >= 0) {
    t.SetLocalPosition(setAxis(t.localPosition(), a, v));
    return true;
  }
  if (int a = axis("localScale"); a >= 0) {
    t.SetLocalScale(setAxis(t.localScale(), a, v));
    return true;
  }
  if (prop == "localRotation" || prop == "localEulerAngles.z") {
    t.SetLocalRotation(v);
    return true;
  }
  if (prop == "active") {
    target->SetActive(v > 0.5f);
    return true;
  }
  return false;
}

}  // namespace

void AnimationClip::SampleAnimation(GameObject* root, float t) const {
  if (!root) return;
  Ref<GameObject> rootRef(root);
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    const CurveBinding& b = bindings_[i];
    if (!rootRef) return;  // a component's setter may have destroyed it outright
    GameObject* target = root;
    if (!b.path.empty()) {
      Transform* found = root->transform().Find(b.path);
      if (!found) continue;  // art without that child: nothing to drive
      target = found->gameObject();
    }
    const float v = b.curve.Evaluate(t);
    if (SetBuiltIn(target, b.property, v)) continue;
    // The first component that accepts the property takes it; later ones with the same property
    // are not written.
    for (const auto& c : target->components())
      if (auto* p = dynamic_cast<AnimatedProperties*>(c.get()); p && p->SetAnimatedFloat(b.property, v)) break;
  }
}

}  // namespace engine
