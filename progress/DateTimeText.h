#pragma once
// The one text form of the player's dates (exit time, reward period start): local time as
// "2026-12-22 19:45:23". The same code writes and reads it, whatever the machine's locale.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace date_text {

using TimePoint = std::chrono::system_clock::time_point;

std::string Format(TimePoint t);
// Nullopt for anything Format does not write (an empty text, the "0" period marker, a damaged
// field): callers treat that as "no date".
std::optional<TimePoint> Parse(std::string_view text);
// Format(WallClock::Now()).
std::string Now();
// The text of the zero date (year 1, January 1, midnight), which older records may hold for "none".
inline constexpr std::string_view kZeroDate = "0001-01-01 00:00:00";

// Parse, with an error in the log naming `field` when a non-empty text other than the "0" marker
// does not read as a date.
std::optional<TimePoint> ParseField(std::string_view text, std::string_view field);

}  // namespace date_text
