#pragma once
// The game screen in pixels: the letterboxed view inside the window, or the headless picture size.
// The backend sets it; game code and the camera read it.
namespace engine {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static float dpi() { return dpi_; }
  // Sizes below one pixel are taken as one, so nothing divides by zero.
  static void SetResolution(int width, int height);
  static void SetDpi(float dpi) { dpi_ = dpi > 0 ? dpi : 96.0f; }

 private:
  static inline int width_ = 540;
  static inline int height_ = 960;
  static inline float dpi_ = 96.0f;
};

}  // namespace engine
