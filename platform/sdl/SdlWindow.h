#pragma once
// The game window: portrait, resizable, high-DPI aware, the game's view letterboxed to the
// aspect of the requested size (9:16 by default). A hardware renderer where there is a graphics
// processor, SDL's software renderer (the headless picture's) otherwise. In the frame's draw phase it builds the scene's draw list and draws
// and presents it only when the picture changed: at once for anything visible, and at most
// kDriftFramesPerSecond times a second for motion of less than two pixels (the pieces breathing);
// a frame drawn for something else in between leaves such motion as it is on the screen.
#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/render/DrawList.h"
#include "platform/render/ShownPicture.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlRenderer.h"

namespace sdl {

struct WindowOptions {
  int width = 540, height = 960;
  std::string title = "Quince";
  bool forceSoftware = false;
};

class SdlWindow {
 public:
  // Null, with the reason in `error`, when there is no display or no renderer.
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Handles waiting events; false once the window was closed.
  bool PumpEvents();
  // Builds the scene's picture and, when it changed, draws and presents it (the draw phase calls
  // this). Says whether it drew.
  bool DrawFrame();
  // Whether the last draw phase drew and presented a frame.
  bool drewLastFrame() const { return drewLastFrame_; }
  // It drew because something visible changed (not only small motion).
  bool showedChangeLastFrame() const { return showedChange_; }
  // The last PumpEvents found events (input, window changes, work posted from a thread).
  bool hadEvents() const { return hadEvents_; }
  long framesDrawn() const { return framesDrawn_; }
  // A frame with anything drawn in it has been presented (not only the blank first frame).
  bool showedPicture() const { return pictureReported_; }
  // Small motion is gathered and shown this often (the rest of a level at rest).
  static constexpr double kDriftFramesPerSecond = 1;
  // The next drawn frame is also saved as PNG (the view only, without the black bars).
  void CaptureNextFrame(std::filesystem::path file) { captureFile_ = std::move(file); }
  // After the capture: whether it was written, and why not.
  bool captured() const { return captured_; }
  const std::string& captureError() const { return captureError_; }

  // Minimised, hidden or sent to the background: the program stops its frames, as a phone
  // suspends an app, and draws nothing.
  bool suspended() const;
  // Held by the loop while a frame runs. Going to the background is handled in an event watch,
  // which the phone calls on its own thread, perhaps before the loop polls again: the watch pauses
  // the game (the game saves) under this lock, so between two frames.
  std::recursive_mutex& frameMutex() { return frameMutex_; }
  bool software() const { return software_; }
  bool vsync() const { return vsync_; }
  const std::string& rendererName() const { return rendererName_; }
  SdlInput& input() { return input_; }
  SDL_Window* window() const { return window_; }
  const SDL_Rect& viewport() const { return viewport_; }
  SdlRenderer& drawer() { return *drawer_; }

 private:
  SdlWindow() = default;
  void UpdateView();
  bool Capture();
  static int Watch(void* self, SDL_Event* e);
  void ReportFrameTime();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> drawer_;
  SdlInput input_;
  render::DrawList list_;
  render::ShownPicture shown_;
  std::uint64_t driftShownAtMs_ = 0;  // SDL ticks of the last present that showed every small motion
  bool drewLastFrame_ = false;
  bool showedChange_ = false;
  bool hadEvents_ = false;
  long framesDrawn_ = 0;
  bool pictureReported_ = false;
  SDL_Rect viewport_{};
  float aspect_ = 9.0f / 16.0f;
  bool software_ = false, vsync_ = false;
  bool textInput_ = false;
  std::string rendererName_;
  std::filesystem::path captureFile_;
  bool captured_ = false;
  std::string captureError_;
  int hook_ = 0;
  std::atomic<bool> background_ = false;
  std::recursive_mutex frameMutex_;
};

}  // namespace sdl
