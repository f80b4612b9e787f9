#pragma once
// A clip: curves on properties of an object or its children, and named events at times.
//   clip->SetCurve("", "localPosition.x", AnimationCurve::Linear(0, 15, 0.8f, 0));
//   clip->AddEvent(1.0f, "EndAnimGamField");
// Built-in properties: "localPosition.x/.y/.z", "localScale.x/.y/.z", "localRotation" (degrees;
// "localEulerAngles.z" is the same), "active" (> 0.5 shows the object). Any other property is offered
// to the target's components that implement AnimatedProperties ("color.a", "fillAmount", "enabled").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AnimationCurve.h"

namespace engine {

class GameObject;

// Implemented by components whose values clips may drive (colours, fill, enabled flags).
class AnimatedProperties {
 public:
  virtual ~AnimatedProperties() = default;
  // Returns false for a property this component does not have.
  virtual bool SetAnimatedFloat(std::string_view property, float value) = 0;
};

enum class WrapMode {
  Once,          // stops at the end, holding the last pose
  Loop,          // starts over; events fire on every pass
  ClampForever,  // holds the last pose and keeps playing
};

struct AnimationEvent {
  float time = 0;
  std::string functionName;  // sent as a message to the object that holds the player
  int intParameter = 0;
};

struct CurveBinding {
  std::string path;      // child path from the player's object, "" for the object itself
  std::string property;
  AnimationCurve curve;
};

class AnimationClip {
 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string clipName, WrapMode wrap = WrapMode::Once)
      : name(std::move(clipName)), wrapMode(wrap) {}

  std::string name;
  WrapMode wrapMode = WrapMode::Once;

  // A second curve for the same path and property replaces the first.
  void SetCurve(std::string childPath, std::string property, AnimationCurve curve);
  void ClearCurves() { bindings_.clear(); }
  void AddEvent(float time, std::string function, int intArg = 0);
  void AddEvent(AnimationEvent e);

  // The last key or event time, unless set longer (or shorter) explicitly.
  float length() const;
  void SetLength(float seconds) { explicitLength_ = seconds; }

  const std::vector<CurveBinding>& bindings() const { return bindings_; }
  const std::vector<AnimationEvent>& events() const { return events_; }  // ordered by time

  // Writes every curve's value at time t onto root and its children.
  void SampleAnimation(GameObject* root, float t) const;

 private:
  std::vector<CurveBinding> bindings_;
  std::vector<AnimationEvent> events_;
  float explicitLength_ = -1;
};

}  // namespace engine
