#pragma once
// A float over time from keyframes. Between two keys the value is linear unless a key carries a
// tangent, then it is a cubic Hermite segment; before the first key and after the last the end
// values hold.
#include <optional>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  // Slopes in value per second; a missing one takes the straight line to the neighbouring key.
  std::optional<float> inTangent;
  std::optional<float> outTangent;

  Keyframe() = default;
  Keyframe(float t, float v) : time(t), value(v) {}
  Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);
  // Flat tangents at both ends: starts and stops gently.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // Keeps keys ordered by time; a key at an existing time replaces it. Returns the key's index.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

  float Evaluate(float t) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  std::size_t length() const { return keys_.size(); }
  float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;  // ordered by time
};

}  // namespace engine
