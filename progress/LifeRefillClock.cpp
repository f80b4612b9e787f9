/*
 * Passes a scene object's showing, frames, pauses and quitting on to the shared PlayerProgress.
 * counted_ pairs each ViewShown with one ViewHidden, so binding late or hiding twice does not
 * upset the shared count.
 */
#include "progress/LifeRefillClock.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "progress/PlayerProgress.h"

void LifeRefillClock::Bind(PlayerProgress& progress) {
  if (progress_ == &progress) return;
  // Leaves the old progress before the pointer changes; the new one counts this view only if it is
  // already shown.
  Uncount();
  progress_ = &progress;
  if (shown_) Count();
}

void LifeRefillClock::OnEnable() {
  shown_ = true;
  Count();
}

void LifeRefillClock::Count() {
  if (!progress_ || counted_) return;
  counted_ = true;
  progress_->ViewShown();
}

void LifeRefillClock::Uncount() {
  if (!progress_ || !counted_) return;
  counted_ = false;
  progress_->ViewHidden();
}

void LifeRefillClock::Update() {
  if (progress_) progress_->Frame(engine::Time::frameCount(), engine::Time::deltaTime());
}

void LifeRefillClock::OnDisable() {
  shown_ = false;
  Uncount();
}

void LifeRefillClock::OnApplicationPause(bool paused) {
  if (!progress_) return;
  if (paused)
    progress_->MarkStopped();
  else
    progress_->Resumed();
}

void LifeRefillClock::OnApplicationQuit() {
  if (progress_) progress_->MarkStopped();
}
