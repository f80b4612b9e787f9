#pragma once
// Whether the rewarded-video limit period is over. There is one period for every kind of reward:
// it starts at the record's UdateTime; a check that finds it over writes the marker "0" there.
// Each operation takes a key that it does not use (callers name the reward they ask for).
#include <chrono>
#include <functional>
#include <string_view>
#include <utility>

#include "progress/DateTimeText.h"
#include "progress/RewardedAdsTypes.h"

class GameData;

class DateTimeManager {
 public:
  // record: the player's record, null without one (no period then); save: writes it after a change.
  DateTimeManager(GameData* record, std::function<void()> save) : record_(record), save_(std::move(save)) {}

  // By the period's length: Day, Hour, else Minute.
  bool IsPeriodPassed(RewardedAdsTime period, std::string_view key);
  // No period running (UdateTime empty, "0" or not a date) → true. Otherwise true once the whole
  // elapsed time reaches a day, an hour or a minute; then UdateTime becomes "0" and the record is
  // saved.
  bool IsDayPassed(std::string_view key);
  bool IsHourPassed(std::string_view key);
  bool IsMinutesPassed(std::string_view key);
  // Starts a period now.
  void SetDateTimeNow(std::string_view key);
  // The period's start, or now when none is running.
  date_text::TimePoint GetLastDateTime(std::string_view key) const;

 private:
  bool IsPassed(std::chrono::seconds length);
  void Save() const {
    if (save_) save_();
  }
  GameData* record_;
  std::function<void()> save_;
};
