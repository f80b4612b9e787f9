/*
 * Finds the known name closest to a mistyped one: Nearest scores each candidate with EditDistance
 * and keeps the lowest score within a limit set by the typed length.
 */
#include "app/Suggest.h"

#include <algorithm>

namespace quince::app {

int EditDistance(const std::string& a, const std::string& b) {
  // Optimal string alignment: a swapped pair of letters ("--lvel") is one slip, not two.
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j) {
      const int change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // A swap costs one edit on top of the prefixes before both letters, so "ab" to "ba" gives 1
      // where two changes would give 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

std::optional<std::string> Nearest(const std::string& typed, const std::vector<std::string>& candidates) {
  std::string core = typed;
  core.erase(0, core.find_first_not_of('-'));
  // Leading dashes don't count towards the limit: "--lvel" has a core of 4 letters, and 4 / 3
  // allows 1 edit.
  const int allowed = std::clamp(static_cast<int>(core.size()) / 3, 1, 3);
  std::optional<std::string> best;
  int bestDistance = allowed + 1;
  for (const std::string& c : candidates) {
    const int d = EditDistance(typed, c);
    // Strictly less, so the earliest candidate wins a tie.
    if (d < bestDistance) bestDistance = d, best = c;
  }
  return best;
}

}  // namespace quince::app
