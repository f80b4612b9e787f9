/*
 * Converts time points to and from a fixed 19-character text in local time. Format writes whole
 * seconds; Parse checks the layout and each number before mktime turns them into a time.
 * ParseField adds the difference between "no date", which is silent, and damaged text, which is
 * logged. Both directions use the machine's time zone, so a text read under another zone means
 * another moment.
 */
#include "progress/DateTimeText.h"

#include <cstdio>
#include <ctime>

#include "platform/engine/Excerpt.h"
#include "platform/engine/Log.h"
#include "platform/engine/WallClock.h"

namespace date_text {

std::string Format(TimePoint t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  // The result goes into our own struct, not the shared one of localtime, so threads do not
  // overwrite each other.
  localtime_r(&secs, &local);
  char buf[96];
  // tm counts years from 1900 and months from 0: December 2026 is held as 126 and 11.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return buf;
}

namespace {

// Reads exactly `n` digits at text[pos].
bool Digits(std::string_view text, std::size_t pos, int n, int& out) {
  if (pos + static_cast<std::size_t>(n) > text.size()) return false;
  int v = 0;
  for (int i = 0; i < n; ++i) {
    const char c = text[pos + static_cast<std::size_t>(i)];
    // Signs and spaces are refused too, which the usual number readers would let through.
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // Written on success only, so the caller's variable is untouched after a failure.
  out = v;
  return true;
}

}  // namespace

std::optional<TimePoint> Parse(std::string_view text) {
  // YYYY-MM-DD HH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  int y, mo, d, h, mi, s;
  if (!Digits(text, 0, 4, y) || !Digits(text, 5, 2, mo) || !Digits(text, 8, 2, d) || !Digits(text, 11, 2, h) ||
      !Digits(text, 14, 2, mi) || !Digits(text, 17, 2, s))
    return std::nullopt;
  // The clock counts nanoseconds, which reach only from 1677 to 2262; outside a sane span a date is damage.
  if (y < 1900 || y > 2200 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  std::tm local{};
  local.tm_year = y - 1900;
  local.tm_mon = mo - 1;
  local.tm_mday = d;
  local.tm_hour = h;
  local.tm_min = mi;
  local.tm_sec = s;
  local.tm_isdst = -1;  // the machine's rule for that date
  const std::time_t secs = std::mktime(&local);
  // -1 is mktime's failure value but also a real time, the last second before 1970 in UTC, so on
  // 31 December 1969 it is accepted.
  if (secs == static_cast<std::time_t>(-1) && !(y == 1969 && mo == 12 && d == 31)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(secs);
}

std::string Now() { return Format(engine::WallClock::Now()); }

std::optional<TimePoint> ParseField(std::string_view text, std::string_view field) {
  // Parse would refuse both texts as well; testing them first keeps the ordinary "no date" out of
  // the error log.
  if (text.empty() || text == "0") return std::nullopt;
  auto t = Parse(text);
  if (!t)
    engine::Debug::LogError("The record's " + std::string(field) + " \"" + engine::Excerpt(text) +
                            "\" is not a date; it counts as no date.");
  return t;
}

}  // namespace date_text
