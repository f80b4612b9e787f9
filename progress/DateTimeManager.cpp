#include "progress/DateTimeManager.h"

#include "platform/engine/WallClock.h"
#include "services/GameData.h"

bool DateTimeManager::IsPeriodPassed(RewardedAdsTime period, std::string_view key) {
  switch (period) {
    case RewardedAdsTime::Day:
      return IsDayPassed(key);
    case RewardedAdsTime::Hour:
      return IsHourPassed(key);
    default:
      return IsMinutesPassed(key);
  }
}

bool DateTimeManager::IsDayPassed(std::string_view) { return IsPassed(std::chrono::hours(24)); }
bool DateTimeManager::IsHourPassed(std::string_view) { return IsPassed(std::chrono::hours(1)); }
bool DateTimeManager::IsMinutesPassed(std::string_view) { return IsPassed(std::chrono::minutes(1)); }

// The whole elapsed time counts: a period of an hour is over after a day as well (only the hours
// part of the difference would say it was not).
bool DateTimeManager::IsPassed(std::chrono::seconds length) {
  if (!record_) return true;
  const auto start = date_text::ParseField(record_->UdateTime, "UdateTime");
  if (!start) return true;
  if (engine::WallClock::Now() - *start < length) return false;
  record_->UdateTime = "0";
  Save();
  return true;
}

void DateTimeManager::SetDateTimeNow(std::string_view) {
  if (record_) record_->UdateTime = date_text::Now();
  Save();
}

date_text::TimePoint DateTimeManager::GetLastDateTime(std::string_view) const {
  if (record_)
    if (auto t = date_text::ParseField(record_->UdateTime, "UdateTime")) return *t;
  return engine::WallClock::Now();
}
