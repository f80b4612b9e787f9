#pragma once
// The player's progress: lives, gems and the boost stock, and the rule that brings lives back one
// per refill period. A plain value with no scene behind it: the game scene's root makes one and
// hands it by reference to what spends it or shows it. It reads and writes the player's record
// (the store of record for the economy); `save` is called after every change to it, and every
// change of lives, gems, stock or timer is announced by `Changed`.
#include <functional>
#include <string>
#include <vector>

#include "progress/DateTimeText.h"
#include "services/GameData.h"


class PlayerProgress {
 public:
  using Clock = std::function<date_text::TimePoint()>;
  // Called after the record changed; `withPreferences` when a granted life asks for the
  // preference store to be flushed too.
  using Saver = std::function<void(bool withPreferences)>;

  // The editor settings of the lives (their defaults).
  struct Settings {
    int capOfLife = 5;
    float refillHours = 0, refillMinutes = 15, refillSeconds = 60;
    int firstGems = 20;
    // The refill period in seconds: hours × 3600 + minutes × 60 + seconds (960 by default).
    float RefillPeriod() const { return refillHours * 60 * 60 + refillMinutes * 60 + refillSeconds; }
  };

  // Without a clock the wall clock (engine::WallClock) tells the time.
  explicit PlayerProgress(Clock clock = {});

  Settings settings;

  // ---- the record ----
  // Reads lives, gems, the timer and the exit date from `record` and keeps it as the one written
  // to. Without a record everything starts empty and nothing is written.
  void Load(GameData* record, Saver save);
  // A first launch (ULaunched "0"): full lives, the first gems, both volumes on, ULaunched "1".
  bool SeedFirstLaunch();
  GameData* record() const { return record_; }
  // Writes the timer (only a running one unless `timerAlways`), the lives and `exitDate`, then
  // saves.
  void SaveTo(bool timerAlways, const std::string& exitDate);

  // ---- lives ----
  int lives() const { return lives_; }
  // Sets lives as they are, nothing written (the tools' and tests' set-up).
  void SetLivesUnsaved(int value);
  // Lives above the cap come down to it (written and saved); returns the lives.
  int GetLife();
  // Adds, at most up to the cap and never below 0; written, saved with the preferences.
  void AddLife(int count);
  // Only while a life is left; never below 0.
  void SpendLife(int count);
  void RestoreLives();

  // ---- gems ----
  int gems() const { return gems_; }
  void SetGems(int count);
  // Sets gems as they are, nothing written.
  void SetGemsUnsaved(int count);
  void AddGems(int count);
  // Refused (false, logged) when it is more than the balance: the player never owes gems.
  bool SpendGems(int count);

  // ---- boosts (the record's UBoosters) ----
  void BuyBoost(BoostType type, int count);
  // One unit less, never below 0.
  void SpendBoost(BoostType type);
  int BoostStock(BoostType type) const;

  // ---- the refill ----
  // Seconds to the next life; 0 or less: the timer is not running.
  float restLifeTimer() const { return restLifeTimer_; }
  void SetRestLifeTimer(float seconds);
  // When the refill last stopped ticking (paused, quit, the map left for a level).
  const std::string& dateOfExit() const { return dateOfExit_; }
  void SetDateOfExit(std::string text) { dateOfExit_ = std::move(text); }
  // The refill stops here: the exit date becomes now.
  void MarkStopped();
  // The refill ticks while a view of it is shown (the map's top bar, the lives shop): the first
  // view shown catches up on the time since the exit date, the last one hidden marks the stop.
  void ViewShown();
  void ViewHidden();
  bool viewShown() const { return shownViews_ > 0; }
  bool ticking() const { return ticking_; }
  // The game resumed from a pause: the next frame catches up from the exit date again.
  void Resumed() { ticking_ = false; }
  // One frame of `seconds` while a view is shown: the catch-up when the timer is not ticking, then
  // the tick, at most once for each `frame` number however many views are shown.
  void Frame(long frame, float seconds);
  // Catch-up from the exit date: false when it restored every missing life (no timer needed).
  bool CheckPassedTime();
  // Runs the timer by `tick` seconds; grants at most one life.
  void TimeCount(float tick);
  // The exit date to keep when the scene goes: the moment the refill stopped while no view runs
  // it (time spent in a level then still counts at the next catch-up), else now.
  std::string ExitDateToKeep() const;

  // ---- listeners ----
  // Told after lives, gems, stock or the timer changed. Add returns a token that Remove takes.
  int AddChanged(std::function<void()> fn);
  void RemoveChanged(int token);

 private:
  date_text::TimePoint Now() const;
  std::string NowText() const { return date_text::Format(Now()); }
  void WriteLives();
  void Save(bool withPreferences = false);
  void Notify();

  Clock clock_;
  GameData* record_ = nullptr;
  Saver save_;
  int lives_ = 0;
  int gems_ = 0;
  float restLifeTimer_ = 0;
  std::string dateOfExit_;
  int shownViews_ = 0;
  bool ticking_ = false;
  long lastTickFrame_ = -1;
  struct Listener {
    int token;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
  int lastToken_ = 0;
};
