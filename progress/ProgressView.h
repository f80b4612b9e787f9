#pragma once
// A behaviour that shows the player's progress (the map's top bar, the refill label, the lives
// shop). The scene's builder binds it, before or after it is first shown; while shown it listens
// to the progress and draws in its own turn of the frame, once after it is shown and once after
// each change.
#include "platform/engine/Component.h"
#include "progress/PlayerProgress.h"

namespace engine {
class GameObject;
}

class ProgressView : public engine::Behaviour {
 public:
  void Bind(PlayerProgress& progress) {
    StopListening();
    progress_ = &progress;
    if (shown_) Listen();
  }
  void OnEnable() override {
    shown_ = true;
    Listen();
  }
  void OnDisable() override {
    shown_ = false;
    StopListening();
  }
  void Update() override {
    if (!changed_ || !progress_) return;
    changed_ = false;
    Draw();
  }

 protected:
  // Called with a bound progress.
  virtual void Draw() = 0;
  const PlayerProgress& progress() const { return *progress_; }

 private:
  void Listen() {
    if (!progress_ || token_) return;
    token_ = progress_->AddChanged([this] { changed_ = true; });
    changed_ = true;
  }
  void StopListening() {
    if (progress_ && token_) progress_->RemoveChanged(token_);
    token_ = 0;
  }

  PlayerProgress* progress_ = nullptr;
  bool shown_ = false;
  bool changed_ = false;
  int token_ = 0;
};

// Hands `progress` to every view of it and every refill clock under `root` (its inactive children
// too).
void BindProgressViews(engine::GameObject* root, PlayerProgress& progress);
