#pragma once
// Turns SDL events into the engine's input: mouse and fingers as pointer and touches (screen
// pixels, origin lower-left, inside the letterboxed view), keys including the phone's back key
// as Escape, typed text, and focus and background changes as application pause and resume.
#include <SDL.h>

#include <map>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace sdl {

engine::KeyCode MapKey(SDL_Keycode key);

class SdlInput {
 public:
  // The game's view inside the drawable area, and drawable pixels per window point.
  void SetView(const SDL_Rect& viewport, float pixelsPerPointX, float pixelsPerPointY);
  // The size of the whole drawable area (finger positions are fractions of it).
  void SetDrawableSize(int w, int h) { drawableW_ = w, drawableH_ = h; }

  // Feeds one event to the engine. Returns false for a quit request.
  bool Handle(const SDL_Event& e);
  // Before each engine step: this frame's touch list (with phases) from the fingers, or from the
  // mouse where there are none, so touch-only code also works with a mouse.
  void BeginFrame();

  bool paused() const { return paused_; }
  // Off: the mouse is only the mouse, as headless runs read it (a recorded session replays so).
  void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }
  // The app goes to the background (or is ending): paused, once, which saves.
  void EnterBackground() { SetPaused(true); }

  // Window points to game screen pixels.
  engine::Vec2 ToScreen(float windowX, float windowY) const;

 private:
  struct Finger {
    engine::Vec2 position, reported;
    bool down = true, fresh = true, ended = false;
  };
  void SetPaused(bool paused);
  engine::Vec2 FromDrawable(float px, float py) const;

  SDL_Rect viewport_{0, 0, 540, 960};
  float sx_ = 1, sy_ = 1;
  int drawableW_ = 540, drawableH_ = 960;
  bool paused_ = false;
  std::map<SDL_FingerID, Finger> fingers_;
  Finger mouse_;
  bool mouseActive_ = false;
  bool mouseAsTouch_ = true;
  std::map<SDL_FingerID, int> fingerIds_;
  int nextFingerId_ = 0;
};

}  // namespace sdl
