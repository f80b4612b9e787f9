#pragma once
// The clocks every behaviour reads. The frame loop owns them; game code only reads them and sets
// the time scale (0 pauses every game-time wait).
namespace engine {

class Time {
 public:
  static double time() { return time_; }                  // game clock, scaled
  static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  static double unscaledTime() { return unscaledTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static float fixedDeltaTime() { return fixedDeltaTime_; }
  static double fixedTime() { return fixedTime_; }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  // While held (a full-screen ad covers the game) game time stands still whatever the time scale;
  // the scale the game set applies again once released.
  static bool held() { return held_; }
  static void SetHeld(bool held) { held_ = held; }
  static float effectiveTimeScale() { return held_ ? 0.0f : timeScale_; }
  static long frameCount() { return frameCount_; }
  static long fixedStepCount() { return fixedStepCount_; }
  static int targetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  // Longest game step one frame may take, so a stall does not replay seconds of physics.
  static constexpr float maximumDeltaTime = 1.0f / 3.0f;

 private:
  friend class Engine;
  static inline double time_ = 0;
  static inline float deltaTime_ = 0;
  static inline double unscaledTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline float fixedDeltaTime_ = 0.02f;
  static inline double fixedTime_ = 0;
  static inline float timeScale_ = 1;
  static inline bool held_ = false;
  static inline long frameCount_ = 0;
  static inline long fixedStepCount_ = 0;
  static inline int targetFrameRate_ = 60;
  static inline bool inFixedStep_ = false;
};

}  // namespace engine
