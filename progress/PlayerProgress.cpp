/*
 * Keeps lives, gems and the refill timer in memory and mirrors them into the record's text fields.
 * A saved change sets the member, writes the record, calls the saver given to Load and then
 * notifies the listeners. The refill is driven from outside: views are counted as they show and
 * hide, and Frame first catches up on the time since dateOfExit_, then ticks the timer and grants
 * lives through AddLife. Boost stock lives in the record alone.
 */
#include "progress/PlayerProgress.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/Log.h"
#include "platform/engine/WallClock.h"

using engine::Debug;

namespace {

// A damaged number in the record must not stop the game: it reads as `fallback`, with a word.
int ParseIntField(const std::string& text, const char* field, int fallback) {
  int v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  auto r = std::from_chars(b, e, v);
  // from_chars stops at the first character it can't use, so the end must be checked too: "12x" is
  // refused, as are an empty text and a number too large for an int.
  if (r.ec != std::errc() || r.ptr != e) {
    Debug::LogError(std::string("The record's ") + field + " \"" + text + "\" is not a whole number; using " +
                    std::to_string(fallback) + ".");
    return fallback;
  }
  return v;
}

float ParseFloatField(const std::string& text, const char* field) {
  // An empty field reads as 0 without an error in the log.
  if (text.empty()) return 0;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // v == v is false only for NaN, which strtof accepts as a number.
  if (end != text.c_str() + text.size() || !(v == v)) {
    Debug::LogError(std::string("The record's ") + field + " \"" + text + "\" is not a number; using 0.");
    return 0;
  }
  return v;
}

// Real-number text as the record keeps it: no trailing zeros ("960", "125.7").
std::string FloatText(float v) {
  char buf[32];
  // %g keeps six significant digits, so 1234.567 is stored as "1234.57".
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

PlayerProgress::PlayerProgress(Clock clock) : clock_(std::move(clock)) {}

date_text::TimePoint PlayerProgress::Now() const { return clock_ ? clock_() : engine::WallClock::Now(); }

// ---- the record ----

void PlayerProgress::Load(GameData* record, Saver save) {
  record_ = record;
  save_ = std::move(save);
  if (!record_) {
    Debug::LogError("No player record holder: lives, gems and boosts start empty and are not saved.");
    return;
  }
  restLifeTimer_ = ParseFloatField(record_->URestLifeTimer, "URestLifeTimer");
  dateOfExit_ = record_->UDateOfExit;
  Debug::Log("DateOfExit " + dateOfExit_);
  gems_ = std::max(0, ParseIntField(record_->UGems, "UGems", 0));
  // Damaged lives read as a full stock, while damaged gems read as 0. A value above the cap is
  // kept here and trimmed by GetLife.
  lives_ = std::max(0, ParseIntField(record_->ULives, "ULifes", settings.capOfLife));
  Notify();
}

bool PlayerProgress::SeedFirstLaunch() {
  if (!record_ || record_->ULaunched != "0") return false;
  lives_ = settings.capOfLife;
  record_->ULives = std::to_string(lives_);
  gems_ = settings.firstGems;
  record_->UGems = std::to_string(gems_);
  record_->UMusic = "1";
  record_->USound = "1";
  // Marks the seeding as done, so it runs once per record. Save is not called here; the seeded
  // values go out with a later save.
  record_->ULaunched = "1";
  Notify();
  return true;
}

void PlayerProgress::SaveTo(bool timerAlways, const std::string& exitDate) {
  if (!record_) return;
  if (timerAlways || restLifeTimer_ > 0) record_->URestLifeTimer = FloatText(restLifeTimer_);
  record_->ULives = std::to_string(lives_);
  record_->UDateOfExit = exitDate;
  Save();
}

void PlayerProgress::Save(bool withPreferences) {
  if (save_) save_(withPreferences);
}

void PlayerProgress::WriteLives() {
  if (record_) record_->ULives = std::to_string(lives_);
}

// ---- lives ----

void PlayerProgress::SetLivesUnsaved(int value) {
  lives_ = value;
  Notify();
}

int PlayerProgress::GetLife() {
  // This read can write: lives above the cap are trimmed, saved and announced. The member is set
  // before Notify, so a listener that calls GetLife again does not loop.
  if (lives_ > settings.capOfLife) {
    lives_ = settings.capOfLife;
    WriteLives();
    Save();
    Notify();
  }
  return lives_;
}

void PlayerProgress::AddLife(int count) {
  // With a cap of 5, adding 3 to 4 lives gives 5; a negative count stops at 0.
  lives_ = std::clamp(lives_ + count, 0, settings.capOfLife);
  WriteLives();
  Save(true);
  Notify();
}

void PlayerProgress::SpendLife(int count) {
  if (lives_ < 1) return;
  lives_ = std::max(0, lives_ - count);
  WriteLives();
  Save();
  Notify();
}

void PlayerProgress::RestoreLives() {
  lives_ = settings.capOfLife;
  WriteLives();
  Save();
  Notify();
}

// ---- gems ----

void PlayerProgress::SetGems(int count) {
  gems_ = count;
  if (record_) record_->UGems = std::to_string(gems_);
  Save();
  Notify();
}

void PlayerProgress::SetGemsUnsaved(int count) {
  gems_ = count;
  Notify();
}

void PlayerProgress::AddGems(int count) { SetGems(gems_ + count); }

bool PlayerProgress::SpendGems(int count) {
  // A refused spend leaves the balance as it was and neither saves nor notifies.
  if (count > gems_) {
    Debug::LogError("Not spending " + std::to_string(count) + " gems: only " + std::to_string(gems_) + " are held.");
    return false;
  }
  SetGems(gems_ - count);
  return true;
}

// ---- boosts ----

void PlayerProgress::BuyBoost(BoostType type, int count) {
  // Only entries already in the record gain stock; a type without an entry stays at 0 in
  // BoostStock.
  if (record_)
    for (BoostTypes& b : record_->UBoosters)
      if (b.type == type) b.quantity += count;
  Save();
  Notify();
}

void PlayerProgress::SpendBoost(BoostType type) {
  if (record_)
    for (BoostTypes& b : record_->UBoosters)
      if (b.type == type && b.quantity >= 1) b.quantity -= 1;
  Save();
  Notify();
}

int PlayerProgress::BoostStock(BoostType type) const {
  if (record_)
    for (const BoostTypes& b : record_->UBoosters)
      if (b.type == type) return b.quantity;
  return 0;
}

// ---- the refill ----

void PlayerProgress::SetRestLifeTimer(float seconds) {
  restLifeTimer_ = seconds;
  Notify();
}

// Changes memory only; the date reaches the record when SaveTo is given it.
void PlayerProgress::MarkStopped() { dateOfExit_ = NowText(); }

void PlayerProgress::ViewShown() {
  // A view already runs the timer: this one joins it instead of crediting the time again.
  if (shownViews_++ == 0) ticking_ = false;
}

void PlayerProgress::ViewHidden() {
  if (--shownViews_ <= 0) {
    // Held at 0, because ViewShown recognises the first view by a count of exactly 0.
    shownViews_ = 0;
    MarkStopped();
  }
}

void PlayerProgress::Frame(long frame, float seconds) {
  // When the catch-up returns false the lives are full, so ticking_ stays false and the lives test
  // stops a retry on the next frame.
  if (!ticking_ && lives_ < settings.capOfLife && CheckPassedTime()) ticking_ = true;
  // The map's view and the shop's may both be shown: one tick a frame.
  if (ticking_ && lastTickFrame_ != frame) {
    lastTickFrame_ = frame;
    TimeCount(seconds);
  }
}

bool PlayerProgress::CheckPassedTime() {
  if (dateOfExit_.empty() || dateOfExit_ == date_text::kZeroDate) dateOfExit_ = NowText();
  auto exit = date_text::ParseField(dateOfExit_, "UDateOfExit");
  const date_text::TimePoint now = Now();
  // A damaged exit date counts as now: no time is credited, the timer goes on from its value.
  if (!exit) exit = now;
  const float elapsed = std::chrono::duration<float>(now - *exit).count();
  // The time spent away is now accounted for; the next catch-up starts from here.
  dateOfExit_ = NowText();
  // The limit is the time all missing lives need: with a period of 900 seconds, a cap of 5 and 3
  // lives, more than 1800 seconds away fills the stock.
  if (elapsed > settings.RefillPeriod() * static_cast<float>(settings.capOfLife - lives_)) {
    RestoreLives();
    restLifeTimer_ = 0;
    // RestoreLives notified while the old timer still stood, so listeners are told again now that
    // it is 0.
    Notify();
    return false;
  }
  // If the clock was set back, elapsed is negative and would lengthen the wait; it counts as 0.
  TimeCount(std::max(elapsed, 0.0f));
  return true;
}

void PlayerProgress::TimeCount(float tick) {
  // A timer at 0 means no period is running, so a full one starts before the tick is taken off.
  if (restLifeTimer_ <= 0) restLifeTimer_ = settings.RefillPeriod();
  restLifeTimer_ -= tick;
  // The life comes at one second left, not at zero: 1.01 less a tick of 0.02 leaves 0.99 and
  // grants it.
  if (restLifeTimer_ <= 1 && lives_ < settings.capOfLife) {
    AddLife(1);
    restLifeTimer_ = settings.RefillPeriod();
  }
  Notify();
}

std::string PlayerProgress::ExitDateToKeep() const {
  // While a view runs the refill, dateOfExit_ is only the last catch-up; keeping it would credit
  // the ticked time twice, so the current time is used.
  return viewShown() || dateOfExit_.empty() ? NowText() : dateOfExit_;
}

// ---- listeners ----

int PlayerProgress::AddChanged(std::function<void()> fn) {
  // Tokens start at 1, so a caller can use 0 for "not subscribed".
  listeners_.push_back({++lastToken_, std::move(fn)});
  return lastToken_;
}

void PlayerProgress::RemoveChanged(int token) {
  std::erase_if(listeners_, [token](const Listener& l) { return l.token == token; });
}

void PlayerProgress::Notify() {
  // A listener may leave while it is told.
  const auto copy = listeners_;
  // A listener removed by an earlier one is still called in this round, and one added now waits
  // for the next change.
  for (const Listener& l : copy)
    if (l.fn) l.fn();
}
