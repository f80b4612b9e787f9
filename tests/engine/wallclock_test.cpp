/*
 * Checks the clock in both modes: pinned to a set time, and following the system with an offset.
 */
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
