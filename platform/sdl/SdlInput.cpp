/*
 * Turns SDL events into the engine's input state. Handle runs for each event, passing keys,
 * buttons, scrolling and text straight on, but only noting where fingers are. BeginFrame then
 * turns those notes into one list of touches per frame, so events must be handled before it for
 * that frame to see them. A left mouse press can stand in for a finger when there are no real
 * ones. Positions go through the same viewport mapping, and pause changes are sent to the engine.
 */
#include "platform/sdl/SdlInput.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"

namespace sdl {
using engine::Input;
using engine::KeyCode;
using engine::Vec2;

KeyCode MapKey(SDL_Keycode k) {
  // The offsets need KeyCode's letters to be consecutive, as SDL's are: SDLK_c gives A + 2. The
  // digits and function keys below rely on the same.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // the phone's back key
      return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

void SdlInput::SetView(const SDL_Rect& viewport, float pixelsPerPointX, float pixelsPerPointY) {
  viewport_ = viewport;
  // A scale of zero or less would collapse or mirror positions, so it counts as one pixel per
  // point.
  sx_ = pixelsPerPointX > 0 ? pixelsPerPointX : 1;
  sy_ = pixelsPerPointY > 0 ? pixelsPerPointY : 1;
}

Vec2 SdlInput::FromDrawable(float px, float py) const {
  // Points in the black bars are held at the view's edge.
  const float x = std::clamp(px - viewport_.x, 0.0f, static_cast<float>(viewport_.w));
  const float y = std::clamp(py - viewport_.y, 0.0f, static_cast<float>(viewport_.h));
  // SDL counts y down from the top, the engine up from the bottom. In a view 600 high starting at
  // y = 60, pixel row 210 is 150 below the top and becomes 450.
  return {x, viewport_.h - y};
}

Vec2 SdlInput::ToScreen(float windowX, float windowY) const { return FromDrawable(windowX * sx_, windowY * sy_); }

void SdlInput::SetPaused(bool paused) {
  // Leaving the foreground can raise several events in a row, such as focus lost and then
  // minimized; the engine hears of only the first.
  if (paused == paused_) return;
  paused_ = paused;
  engine::Engine::Get().SendApplicationPause(paused);
}

// Returns false when the program is to end, and true for everything else, including events it
// ignores.
bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      return false;
    case SDL_MOUSEMOTION:
      Input::SetMousePosition(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      if (e.motion.which != SDL_TOUCH_MOUSEID && mouseActive_) mouse_.position = Input::mousePosition();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Input::SetMousePosition(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (b >= 0) Input::SetMouseButton(b, down);
      if (b == 0 && e.button.which != SDL_TOUCH_MOUSEID) {
        if (down) {
          mouse_ = Finger{};
          mouse_.position = mouse_.reported = Input::mousePosition();
          mouseActive_ = true;
        } else if (mouseActive_) {
          mouse_.position = Input::mousePosition();
          mouse_.down = false;
        }
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports reversed amounts; the sign turns them back.
      const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::AddScroll({sign * static_cast<float>(e.wheel.x), sign * static_cast<float>(e.wheel.y)});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window, so 0.5 across a drawable 1920 wide
      // is pixel 960.
      const Vec2 p = FromDrawable(e.tfinger.x * drawableW_, e.tfinger.y * drawableH_);
      auto it = fingers_.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        Finger f;
        f.position = f.reported = p;
        fingers_[e.tfinger.fingerId] = f;
        // Device ids can be arbitrary, so each finger gets a small number. A finger pressed again
        // before BeginFrame drops its old entry keeps its number.
        if (!fingerIds_.count(e.tfinger.fingerId)) fingerIds_[e.tfinger.fingerId] = nextFingerId_++;
      } else if (it != fingers_.end()) {
        it->second.position = p;
        if (e.type == SDL_FINGERUP) it->second.down = false;
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyCode k = MapKey(e.key.keysym.sym);
      if (k != KeyCode::None) Input::SetKey(k, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_TEXTINPUT:
      Input::AddTypedText(e.text.text);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      SetPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          SetPaused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          SetPaused(false);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return true;
}

void SdlInput::BeginFrame() {
  std::vector<engine::Touch> touches;
  auto report = [&](Finger& f, int id) {
    engine::Touch t;
    t.fingerId = id;
    t.position = f.position;
    if (f.fresh) t.phase = engine::TouchPhase::Began;  // a tap inside one frame still begins first
    else if (!f.down) t.phase = engine::TouchPhase::Ended;
    else if (f.position == f.reported) t.phase = engine::TouchPhase::Stationary;
    else t.phase = engine::TouchPhase::Moved;
    // Worked out before `fresh` is cleared, so it is true only once Ended has been reported. A tap
    // within one frame gives Began in the first frame, Ended in the second, and is dropped in the
    // third.
    f.ended = !f.fresh && !f.down;
    f.fresh = false;
    f.reported = f.position;
    touches.push_back(t);
  };
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    if (it->second.ended) {
      fingerIds_.erase(it->first);
      it = fingers_.erase(it);
      continue;
    }
    report(it->second, fingerIds_[it->first]);
    ++it;
  }
  if (fingers_.empty()) {
    // Numbers start again only when no finger is left: with 0 and 1 down, lifting 0 and pressing
    // another gives 2.
    if (fingerIds_.empty()) nextFingerId_ = 0;
    if (mouseActive_ && mouseAsTouch_) {
      // The release was reported last frame, so the mouse now stops counting as a touch until the
      // next press.
      if (mouse_.ended) mouseActive_ = false;
      else report(mouse_, 0);
    }
  }
  // First finger down first, whatever ids the device gave them.
  std::sort(touches.begin(), touches.end(), [](auto& a, auto& b) { return a.fingerId < b.fingerId; });
  Input::SetTouches(std::move(touches));
}

}  // namespace sdl
