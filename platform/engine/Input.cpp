/*
 * Turns backend writes into input values that hold for one frame. Button and key writes change the
 * raw state and latch an edge; BeginFrame publishes both, together with the typed text and scroll
 * gathered since the last frame. The mouse position skips this and changes at once. The observer
 * hears a write before it is stored.
 */
#include "platform/engine/Input.h"

namespace engine {
namespace {
bool InRange(int button) { return button >= 0 && button < 3; }
}  // namespace

bool Input::GetMouseButton(int b) { return InRange(b) && button_[b]; }
bool Input::GetMouseButtonDown(int b) { return InRange(b) && buttonDown_[b]; }
bool Input::GetMouseButtonUp(int b) { return InRange(b) && buttonUp_[b]; }
bool Input::GetKey(KeyCode k) { return key_[static_cast<int>(k)]; }
bool Input::GetKeyDown(KeyCode k) { return keyDown_[static_cast<int>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return keyUp_[static_cast<int>(k)]; }

void Input::SetMousePosition(Vec2 screen) {
  if (observer_ && (screen.x != mouse_.x || screen.y != mouse_.y)) observer_({InputWrite::Kind::Move, screen});
  mouse_ = screen;
}

void Input::AddTypedText(const std::string& text) {
  if (observer_ && !text.empty()) observer_({InputWrite::Kind::Text, {}, 0, KeyCode::None, false, text});
  pendingTyped_ += text;
}

void Input::AddScroll(Vec2 notches) {
  if (observer_) observer_({InputWrite::Kind::Scroll, notches});
  pendingScroll_ = pendingScroll_ + notches;
}

void Input::SetMouseButton(int b, bool down) {
  // A repeated state is dropped, so a button reported down twice makes one press.
  if (!InRange(b) || rawButton_[b] == down) return;
  if (observer_) observer_({InputWrite::Kind::Button, {}, b, KeyCode::None, down});
  rawButton_[b] = down;
  (down ? pressLatched_ : releaseLatched_)[b] = true;
}

void Input::SetKey(KeyCode k, bool down) {
  int i = static_cast<int>(k);
  if (rawKey_[i] == down) return;
  if (observer_) observer_({InputWrite::Kind::Key, {}, 0, k, down});
  rawKey_[i] = down;
  (down ? keyPressLatched_ : keyReleaseLatched_)[i] = true;
}

void Input::BeginFrame() {
  for (int b = 0; b < kButtons; ++b) {
    buttonDown_[b] = pressLatched_[b];
    buttonUp_[b] = releaseLatched_[b];
    // A click within one frame: held this frame, released the next.
    button_[b] = rawButton_[b] || (pressLatched_[b] && releaseLatched_[b]);
    // Holds the release back: this frame reports held and down, the next one up. A button released
    // and pressed again within a frame is still down, so it skips this branch and reports both
    // edges together.
    if (pressLatched_[b] && releaseLatched_[b] && !rawButton_[b]) {
      buttonUp_[b] = false;
      releaseLatched_[b] = true;
      pressLatched_[b] = false;
      continue;
    }
    pressLatched_[b] = releaseLatched_[b] = false;
  }
  for (std::size_t i = 0; i < key_.size(); ++i) {
    keyDown_[i] = keyPressLatched_[i];
    keyUp_[i] = keyReleaseLatched_[i];
    // Unlike a button, a key tapped within one frame reports held, down and up together.
    key_[i] = rawKey_[i] || keyPressLatched_[i];
    keyPressLatched_[i] = keyReleaseLatched_[i] = false;
  }
  typed_.swap(pendingTyped_);
  // The swap left last frame's text here.
  pendingTyped_.clear();
  scroll_ = pendingScroll_;
  pendingScroll_ = {};
}

// The raw state stays, so a button still held reads as held again next frame, without a new press.
// Scroll and mouse position are untouched.
void Input::Consume() {
  button_ = buttonDown_ = buttonUp_ = {};
  key_ = keyDown_ = keyUp_ = {};
  touches_.clear();
  typed_.clear();
}

void Input::Reset() {
  mouse_ = {};
  rawButton_ = button_ = buttonDown_ = buttonUp_ = pressLatched_ = releaseLatched_ = {};
  rawKey_ = key_ = keyDown_ = keyUp_ = keyPressLatched_ = keyReleaseLatched_ = {};
  touches_.clear();
  typed_.clear();
  pendingTyped_.clear();
  scroll_ = pendingScroll_ = {};
}

}  // namespace engine
