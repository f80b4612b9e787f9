#pragma once
// Dates for life refills and reward periods come from here, never from the system clock directly,
// so tests (and a debug build) can move time.
#include <chrono>

namespace engine {

class WallClock {
 public:
  using time_point = std::chrono::system_clock::time_point;

  static time_point Now();
  // Tests: freeze the clock at t; Advance then moves it.
  static void SetFixed(time_point t);
  // The span a moved clock stays in (1900 to the end of 2200, as the saved dates): the clock
  // counts nanoseconds, which overflow in 2262.
  static constexpr std::chrono::seconds kEarliest{-2208988800}, kLatest{7289654400};
  // Moves the clock forward (or back, with a negative amount); on the system clock this adds an
  // offset. A move that would leave the span is refused: false, and the clock is as it was.
  static bool Advance(std::chrono::seconds delta);
  // Back to the system clock, with no offset.
  static void UseSystem();
  static bool IsFixed();
};

}  // namespace engine
