/*
 * Builds the text of one progress line from the counts and the elapsed seconds alone, keeping no
 * state between calls.
 */
#include "bot/Progress.h"

#include <cmath>
#include <cstdio>

namespace bot {
namespace {

// Rounds before choosing the unit, so 59.6 gives "1 min 00 s" and not "60 s". From an hour up the
// seconds are dropped: 3725 gives "1 h 02 min".
std::string Duration(double seconds) {
  const long s = std::lround(seconds);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld h %02ld min", s / 3600, s / 60 % 60);
  else if (s >= 60)
    std::snprintf(text, sizeof text, "%ld min %02ld s", s / 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld s", s);
  return text;
}

}  // namespace

std::string ProgressLine(int done, int total, double seconds) {
  constexpr int kWidth = 40;
  // With a total of 0 the bar is full, which avoids dividing by zero.
  const int filled = total ? kWidth * done / total : kWidth;
  std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kWidth - filled), ' ') + "] " + std::to_string(done) + "/" +
                     std::to_string(total) + " playthroughs";
  if (done > 0 && seconds > 0) {
    const double rate = done / seconds;
    char r[32];
    std::snprintf(r, sizeof r, rate >= 10 ? "%.0f" : "%.1f", rate);
    line += std::string(", ") + r + " a second";
    line += done < total ? ", " + Duration((total - done) / rate) + " left" : ", took " + Duration(seconds);
  }
  return line;
}

}  // namespace bot
