#pragma once
// Whether the rewarded-video limit period is over. There is one period for every kind of reward:
// it starts at the record's UdateTime; a check that finds it over writes the marker "0" there.
// Each operation takes a key that it does not use (callers name the reward they ask for).
#include <string_view>

#include "progress/DateTimeText.h"

class DateTimeManager {
 public:
  // By the player object's dailyRewardedFrequencyTime: Day, Hour, else Minute.
  static bool IsPeriodPassed(std::string_view key);
  // No period running (UdateTime empty, "0" or not a date) → true. Otherwise true once the whole
  // elapsed time reaches a day, an hour or a minute; then UdateTime becomes "0" and the record is
  // saved.
  static bool IsDayPassed(std::string_view key);
  static bool IsHourPassed(std::string_view key);
  static bool IsMinutesPassed(std::string_view key);
  // Starts a period now.
  static void SetDateTimeNow(std::string_view key);
  // The period's start, or now when none is running.
  static date_text::TimePoint GetLastDateTime(std::string_view key);

 private:
  static bool IsPassed(std::chrono::seconds length);
};
