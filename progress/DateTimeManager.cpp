#include "progress/DateTimeManager.h"

#include "platform/engine/WallClock.h"
#include "progress/InitScript.h"
#include "services/RecordStore.h"

namespace {

GameData* Record() { return RecordStore::instance ? &RecordStore::instance->data : nullptr; }

void SaveRecord() {
  if (RecordStore::instance && !RecordStore::instance->isTest) RecordStore::instance->SaveUserData();
}

}  // namespace

bool DateTimeManager::IsPeriodPassed(std::string_view key) {
  const RewardedAdsTime period =
      InitScript::Instance ? InitScript::Instance->dailyRewardedFrequencyTime : RewardedAdsTime::Day;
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
  GameData* rec = Record();
  if (!rec) return true;
  const auto start = date_text::ParseField(rec->UdateTime, "UdateTime");
  if (!start) return true;
  if (engine::WallClock::Now() - *start < length) return false;
  rec->UdateTime = "0";
  SaveRecord();
  return true;
}

void DateTimeManager::SetDateTimeNow(std::string_view) {
  if (GameData* rec = Record()) rec->UdateTime = date_text::Now();
  SaveRecord();
}

date_text::TimePoint DateTimeManager::GetLastDateTime(std::string_view) {
  const GameData* rec = Record();
  if (rec)
    if (auto t = date_text::ParseField(rec->UdateTime, "UdateTime")) return *t;
  return engine::WallClock::Now();
}
