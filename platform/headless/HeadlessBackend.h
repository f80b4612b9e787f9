#pragma once
// Runs frames with a fixed frame time and no window: exact, repeatable game time for tests,
// bots and pictures.
#include <functional>

namespace engine {

class HeadlessBackend {
 public:
  explicit HeadlessBackend(float frameSeconds = 1.0f / 60.0f) : frameSeconds_(frameSeconds) {}

  float frameSeconds() const { return frameSeconds_; }
  void SetFrameSeconds(float s) { frameSeconds_ = s; }

  void RunFrame();
  void RunFrames(int frames);
  // Runs frames until at least `seconds` of game time have passed (at time scale 0, of real time).
  void RunSeconds(double seconds);
  // Runs frames until the predicate holds or maxSeconds of real time pass; says which.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds);

 private:
  float frameSeconds_;
};

}  // namespace engine
