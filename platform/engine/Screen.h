#pragma once
// The game screen in pixels: the letterboxed view inside the window, or the headless picture size.
// The backend sets it; game code and the camera read it.
#include <functional>

namespace engine {

// Whether the display may dim and sleep while the game runs.
enum class SleepTimeout { SystemSetting, NeverSleep };

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static float dpi() { return dpi_; }
  // Sizes below one pixel are taken as one, so nothing divides by zero.
  static void SetResolution(int width, int height);
  static void SetDpi(float dpi) { dpi_ = dpi > 0 ? dpi : 96.0f; }

  static SleepTimeout sleepTimeout() { return sleepTimeout_; }
  // Applied at once by the backend's handler, if one is set (headless runs have none).
  static void SetSleepTimeout(SleepTimeout timeout);
  // The backend's way to apply the setting; it is called with the current one when set.
  static void SetSleepHandler(std::function<void(SleepTimeout)> handler);

 private:
  static inline int width_ = 540;
  static inline int height_ = 960;
  static inline float dpi_ = 96.0f;
  static inline SleepTimeout sleepTimeout_ = SleepTimeout::SystemSetting;
  static inline std::function<void(SleepTimeout)> sleepHandler_;
};

}  // namespace engine
