#pragma once
// Pointer, touch and key input as plain values. The backend writes the raw state (Set*), the frame
// loop turns it into this frame's edges (BeginFrame), and behaviours read it.
// Screen coordinates are pixels with the origin at the lower-left corner.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

enum class KeyCode {
  None, Escape, Space, Return, Backspace, Tab, Delete,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

// One write of the backend's input, as a recorder sees it.
struct InputWrite {
  enum class Kind { Move, Button, Key, Text, Scroll };
  Kind kind = Kind::Move;
  Vec2 position;          // Move: screen pixels; Scroll: notches
  int button = 0;         // Button
  KeyCode key = KeyCode::None;
  bool down = false;      // Button, Key
  std::string text;       // Text
};

class Input {
 public:
  // Reading (behaviours). Mouse button 0 doubles as the first touch, as on a phone.
  static Vec2 mousePosition() { return mouse_; }
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static int touchCount() { return static_cast<int>(touches_.size()); }
  static Touch GetTouch(int i) { return touches_.at(static_cast<std::size_t>(i)); }
  // Text typed this frame (for input fields).
  static const std::string& inputString() { return typed_; }
  // Wheel notches turned this frame (y > 0: away from the user).
  static Vec2 mouseScrollDelta() { return scroll_; }

  // Writing (backend, tests).
  static void SetMousePosition(Vec2 screen);
  static void SetMouseButton(int button, bool down);
  static void SetKey(KeyCode key, bool down);
  static void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  static void AddTypedText(const std::string& text);
  static void AddScroll(Vec2 notches);
  // Hears every write of the pointer, buttons, keys, typing and wheel that changes something
  // (`quince --record`); empty: none. Touches are not heard: a recorded window reads the mouse.
  static void SetWriteObserver(std::function<void(const InputWrite&)> observer) { observer_ = std::move(observer); }
  // Press and release inside one frame still count as a click: edges are latched until read once.
  static void BeginFrame();
  // Takes this frame's pointer, touch, key and typing away from everything that reads it later in
  // the frame (something drawn over the game has handled it).
  static void Consume();
  static void Reset();

 private:
  static constexpr int kButtons = 3;
  static inline Vec2 mouse_;
  static inline std::array<bool, kButtons> rawButton_{}, button_{}, buttonDown_{}, buttonUp_{};
  static inline std::array<bool, kButtons> pressLatched_{}, releaseLatched_{};
  static inline std::array<bool, static_cast<int>(KeyCode::Count)> rawKey_{}, key_{}, keyDown_{},
      keyUp_{}, keyPressLatched_{}, keyReleaseLatched_{};
  static inline std::vector<Touch> touches_;
  static inline std::string typed_, pendingTyped_;
  static inline Vec2 scroll_, pendingScroll_;
  static inline std::function<void(const InputWrite&)> observer_;
};

}  // namespace engine
