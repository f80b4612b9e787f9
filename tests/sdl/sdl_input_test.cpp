// SDL events reach the engine: pointer, fingers, keys, text, pause, and clicks on buttons.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectTransform.h"
#include "platform/render/Selectable.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlWindow.h"
#include "support/EngineTest.h"

namespace {
using namespace engine;

// Positions are in window points from the top left, as SDL reports the mouse, and not in the
// drawable's pixels.
SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event Key(Uint32 type, SDL_Keycode k) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, so these are not scaled by
// the points-to-pixels factor.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

// Records each pause call in order, so that a repeated call shows up as well as a missing one.
struct PauseProbe : Behaviour {
  std::vector<bool> calls;
  void OnApplicationPause(bool p) override { calls.push_back(p); }
};

// Feeds hand-made events straight to the input object, without a window, and looks at what the
// engine's static Input reports after a frame.
class SdlInputTest : public quince::test::EngineTest {
 protected:
  void SetUp() override {
    // A 1000 × 960 drawable at 2 pixels a point, with a 540 × 960 view in the middle.
    input.SetView(SDL_Rect{230, 0, 540, 960}, 2, 2);
    // The view is 540 wide in a drawable of 1000, which leaves (1000 - 540) / 2 = 230 pixels on
    // each side, the x of the rectangle above.
    input.SetDrawableSize(1000, 960);
  }
  void TearDown() override { Screen::SetResolution(540, 960); }
  // One turn of the main loop. The events handled so far are published first, so that the engine's
  // frame sees them; presses, releases and touch phases move on by one step with each call.
  void Frame() {
    input.BeginFrame();
    backend.RunFrame();
  }
  sdl::SdlInput input;
};

TEST_F(SdlInputTest, MouseMapsIntoTheLetterboxedView) {
  input.Handle(Button(SDL_MOUSEBUTTONDOWN, 150, 80));  // drawable (300, 160): view (70, 800) from the bottom
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vec2(70, 800));
  ASSERT_EQ(Input::touchCount(), 1);  // the mouse stands in for a finger
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  // 10 points are 20 pixels, left of the view's start at 230, so x is held at 0. The top row
  // counts as 960 because the engine measures from the bottom.
  move.motion.x = 10;  // in the left bar: held at the view's edge
  move.motion.y = 0;
  input.Handle(move);
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vec2(0, 960));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // No event came in between: the touch stays down but no longer counts as moving.
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  input.Handle(Button(SDL_MOUSEBUTTONUP, 10, 0));
  // Only the left button stands in for a finger. The right one is still down at the end, yet the
  // touch count falls to 0.
  input.Handle(Button(SDL_MOUSEBUTTONDOWN, 200, 200, SDL_BUTTON_RIGHT));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, FingersBecomeTouchesWithPhases) {
  // Across, 0.5 × 1000 - 230 = 270; down, 0.25 × 960 = 240 from the top, which is 720 from the
  // bottom.
  input.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
  input.Handle(Finger(SDL_FINGERDOWN, 91, 0.3f, 0.5f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(270, 720));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The engine's finger numbers need not be SDL's 77 and 91; they only have to differ and stay the
  // same while the finger is down.
  const int first = Input::GetTouch(0).fingerId, second = Input::GetTouch(1).fingerId;
  EXPECT_NE(first, second);
  input.Handle(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
  input.Handle(Finger(SDL_FINGERUP, 91, 0.3f, 0.5f));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(270, 480));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  // A lifted finger is reported as ended for one frame and is gone in the next, while the other
  // keeps its number.
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, first);
  // A tap inside one frame still begins before it ends.
  input.Handle(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
  input.Handle(Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
  // Down and up arrive before the same frame. That frame reports only the beginning and the end is
  // held back for the next, so code that looks once a frame misses neither. Finger 77 has gone by
  // then, which moves this touch to index 0.
  input.Handle(Finger(SDL_FINGERUP, 5, 0.1f, 0.1f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, KeysTextAndTheBackKey) {
  // Several SDL keys may lead to one engine key, as Android's back key and Escape do. A key
  // without a counterpart maps to None.
  struct Case {
    SDL_Keycode sdl;
    KeyCode key;
  } cases[] = {
      {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_w, KeyCode::W},
      {SDLK_l, KeyCode::L},           {SDLK_SPACE, KeyCode::Space},    {SDLK_F2, KeyCode::F2},
      {SDLK_F3, KeyCode::F3},         {SDLK_u, KeyCode::U},            {SDLK_7, KeyCode::Alpha7},
      {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_CAPSLOCK, KeyCode::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdl::MapKey(c.sdl), c.key) << c.sdl;
    // None stands for no key, so there is no press or release to look for.
    if (c.key == KeyCode::None) continue;
    input.Handle(Key(SDL_KEYDOWN, c.sdl));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(c.key));
    // The release comes after a frame of its own, so the press has been seen before it ends.
    input.Handle(Key(SDL_KEYUP, c.sdl));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(c.key));
  }
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // SDL delivers text as UTF-8; the second letter takes two bytes and must arrive whole.
  SDL_strlcpy(text.text.text, "zé", sizeof text.text.text);
  input.Handle(text);
  Frame();
  EXPECT_EQ(Input::inputString(), "zé");
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // A false result is how the input object tells its caller that the program should end.
  EXPECT_FALSE(input.Handle(quit));
}

// Losing focus, being minimised and going to the background can all happen for one switch away,
// and coming back also sends more than one event. Only a change between running and paused may
// reach the scripts. No frame is run here, so the calls come straight from handling the events.
TEST_F(SdlInputTest, FocusAndBackgroundPauseAndResumeOnce) {
  auto* probe = GameObject::Create("InitScript")->AddComponent<PauseProbe>();
  input.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  input.Handle(Window(SDL_WINDOWEVENT_MINIMIZED));
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  input.Handle(bg);
  bg.type = SDL_APP_DIDENTERFOREGROUND;
  input.Handle(bg);
  input.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(input.paused());
}

// Through SDL's own queue and a real (dummy-driver) window: a click lands on a button.
TEST_F(SdlInputTest, PushedEventsClickAButtonInTheWindow) {
  // Must be set before the window opens, because SDL picks its video driver when video starts. The
  // dummy driver needs no display.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  std::string error;
  auto window = sdl::SdlWindow::Open(sdl::WindowOptions{}, error);
  ASSERT_TRUE(window) << error;
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<render::Canvas>();
  GameObject* go = GameObject::Create("Play", &canvas->transform());
  // The canvas measures from the bottom, so 860 is the height of a click 100 points below the top
  // of a window 960 high.
  go->AddComponent<render::RectTransform>()->Place({0, 0}, {100, 860}, {100, 60});  // near the top-left
  go->AddComponent<render::Image>();
  int clicks = 0;
  go->AddComponent<render::Button>()->onClick.AddListener([&] { ++clicks; });

  SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, 100, 100), up = Button(SDL_MOUSEBUTTONUP, 100, 100);
  // Both events name this window, as real ones from SDL would.
  down.button.windowID = up.button.windowID = SDL_GetWindowID(window->window());
  // A result of 1 means the event was queued; 0 would mean that a filter dropped it, and the count
  // of clicks would then say nothing about the button.
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  ASSERT_EQ(SDL_PushEvent(&up), 1);
  // Both events are queued before the first turn. The further frames leave time for the press and
  // the release to be seen one after the other, and also show that the click does not repeat.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(window->PumpEvents());
    backend.RunFrame();
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(window->drawer().stats().commands, 0);  // the draw phase drew the frame

  // A wider window keeps the view's shape, with bars left and right.
  SDL_SetWindowSize(window->window(), 1000, 960);
  // Pumping is what brings the new window size into the viewport, so it has to come before the
  // checks.
  ASSERT_TRUE(window->PumpEvents());
  EXPECT_EQ(window->viewport().x, 230);
  EXPECT_EQ(Screen::width(), 540);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(window->window());
  // The left bar is 230 wide, so 240 becomes 10 across; 950 from the top is 960 - 950 = 10 from
  // the bottom.
  motion.motion.x = 240;
  motion.motion.y = 950;
  SDL_PushEvent(&motion);
  ASSERT_TRUE(window->PumpEvents());
  EXPECT_EQ(Input::mousePosition(), Vec2(10, 10));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window->PumpEvents());
}

}  // namespace
