// The one date-time text form and the reward period checks.
#include <gtest/gtest.h>

#include "progress/DateTimeManager.h"
#include "progress/ProgressFixture.h"

namespace quince::test {
namespace {
using namespace std::chrono;

// The pattern is fixed width: 3 July 2026, 09:05:07 gives 19 characters because single digits are
// zero-padded, and parsing must give back the same instant.
TEST(DateText, WritesAndReadsOneFormWhateverTheLocale) {
  const auto t = sys_days{year{2026} / 7 / 3} + hours(9) + minutes(5) + seconds(7);
  const std::string text = date_text::Format(t);
  EXPECT_EQ(text.size(), 19u);
  EXPECT_EQ(date_text::Parse(text), t);
  // The last two are well formed, so only their year can get them refused.
  for (const char* bad : {"", "0", "yesterday", "2026-13-01 00:00:00", "2026-01-01T00:00:00", "2026-01-01 00:00",
                          "2026-01-01 00:00:00 ", "9999-01-01 00:00:00", "0001-01-01 00:00:00"})
    EXPECT_FALSE(date_text::Parse(bad)) << bad;
}

// The period checks count the whole elapsed time: an hour-long period is over after a day too.
TEST_F(ProgressTest, RewardPeriodsAreOverOnceTheirWholeLengthHasPassed) {
  // An hour period after 24 hours, or a minute period after 60 minutes, catches a check that
  // compares just one clock field, which would read 0 there.
  struct Case {
    RewardedAdsTime period;
    seconds elapsed;
    bool over;
  } cases[] = {
      {RewardedAdsTime::Day, hours(23), false},      {RewardedAdsTime::Day, hours(24), true},
      {RewardedAdsTime::Hour, minutes(59), false},   {RewardedAdsTime::Hour, minutes(90), true},
      {RewardedAdsTime::Hour, hours(24), true},      {RewardedAdsTime::Minute, seconds(59), false},
      {RewardedAdsTime::Minute, minutes(60), true},
  };
  Build();
  DateTimeManager periods(&record(), {});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.period)) + " after " + std::to_string(c.elapsed.count()) + " s");
    // The clock is not put back between cases, so each one must start its own period here.
    periods.SetDateTimeNow("GetGems");
    const std::string start = record().UdateTime;
    Advance(c.elapsed);
    EXPECT_EQ(periods.IsPeriodPassed(c.period, "GetGems"), c.over);
    // The check itself writes: a finished period leaves the marker "0", a running one keeps its
    // start text.
    EXPECT_EQ(record().UdateTime, c.over ? "0" : start);
  }
}

TEST_F(ProgressTest, NoPeriodMarkersReadAsNoPeriod) {
  Build();
  DateTimeManager periods(&record(), {});
  for (const char* stored : {"", "0", "not a date"}) {
    record().UdateTime = stored;
    EXPECT_TRUE(periods.IsDayPassed("GetLifes")) << stored;
    // Exact equality works because the fixed clock stands still between the two reads.
    EXPECT_EQ(periods.GetLastDateTime("GetLifes"), engine::WallClock::Now()) << stored;
  }
  EXPECT_TRUE(LogContains("UdateTime \"not a date\" is not a date"));
}

}  // namespace
}  // namespace quince::test
