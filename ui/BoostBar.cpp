/*
 * Passes three session events on to the boost buttons. Listen must run first, since it stores both
 * the session and the tokens that OnDestroy needs to unsubscribe. Empty entries in the icon list
 * are skipped throughout.
 */
#include "ui/BoostBar.h"

#include "session/LevelManager.h"

void BoostBar::Listen(LevelManager& session) {
  session_ = &session;
  engine::Ref<BoostBar> self(this);
  activatedToken_ = session.events.BoostActivated.Add([self](BoostType active) {
    if (self) self->LockAllBut(active);
  });
  releasedToken_ = session.events.BoostsReleased.Add([self] {
    if (self) self->UnlockAll();
  });
  limitToken_ = session.events.LimitKnown.Add([self](bool timed) {
    if (self) self->ShowLimitSlot(timed);
  });
}

void BoostBar::OnDestroy() {
  // A bar that never listened has nothing to remove.
  if (!session_) return;
  session_->events.BoostActivated.Remove(activatedToken_);
  session_->events.BoostsReleased.Remove(releasedToken_);
  session_->events.LimitKnown.Remove(limitToken_);
}

void BoostBar::LockAllBut(BoostType active) const {
  for (const engine::Ref<BoostIcon>& b : icons)
    if (b && b->type != active) b->LockBoost();
}

void BoostBar::UnlockAll() const {
  for (const engine::Ref<BoostIcon>& b : icons)
    if (b) b->UnLockBoost();
}

// The size checks let a bar with fewer than two icons through; exactly one of the two slots is
// active after the call.
void BoostBar::ShowLimitSlot(bool timed) const {
  if (icons.size() > 0 && icons[0]) icons[0]->gameObject()->SetActive(!timed);
  if (icons.size() > 1 && icons[1]) icons[1]->gameObject()->SetActive(timed);
}
