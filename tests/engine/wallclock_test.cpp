#include <gtest/gtest.h>

#include "platform/engine/WallClock.h"

using engine::WallClock;
using namespace std::chrono;

TEST(WallClock, FixedClockMovesOnlyWhenTold) {
  const auto start = sys_days{2024y / March / 10} + 23h + 59min;
  WallClock::SetFixed(start);
  EXPECT_TRUE(WallClock::IsFixed());
  EXPECT_EQ(WallClock::Now(), start);
  WallClock::Advance(hours(24));
  EXPECT_EQ(WallClock::Now(), start + hours(24));
  WallClock::Advance(seconds(-60));
  // 23:59 on 10 March plus a day, less 60 seconds, is 23:58 on 11 March.
  EXPECT_EQ(WallClock::Now(), start + hours(24) - minutes(1));

  // On the system clock, Advance is an offset; UseSystem drops it.
  WallClock::UseSystem();
  EXPECT_FALSE(WallClock::IsFixed());
  WallClock::Advance(hours(48));
  // An hour of slack keeps the check independent of timing.
  EXPECT_GE(WallClock::Now(), system_clock::now() + hours(47));
  WallClock::UseSystem();
  EXPECT_LE(WallClock::Now() - system_clock::now(), seconds(5));
}

// Moves that each look harmless add up: the one that would overflow the nanosecond clock is
// refused and leaves the clock where it was.
TEST(WallClock, AMovePastTheDatesItHoldsIsRefused) {
  const auto start = sys_days{2026y / January / 14} + 12h;
  WallClock::SetFixed(start);
  const seconds tenYears(315360000);
  int moved = 0;
  while (moved < 30 && WallClock::Advance(tenYears)) ++moved;
  EXPECT_EQ(moved, 17);  // 2026 + 170 years; the 18th would pass 2200
  EXPECT_EQ(WallClock::Now(), start + moved * tenYears);
  EXPECT_FALSE(WallClock::Advance(seconds::max()));
  EXPECT_FALSE(WallClock::Advance(seconds::min()));
  EXPECT_EQ(WallClock::Now(), start + moved * tenYears);
  WallClock::UseSystem();
  EXPECT_FALSE(WallClock::Advance(seconds::max()));
  EXPECT_LE(WallClock::Now() - system_clock::now(), seconds(5));
}
