#pragma once
// The level list of Resources/Levels/README.md, written from the level files and the bot's
// measurements, so the two cannot disagree. The table stands between two marker lines; each row's
// idea (the "New" column) is the one text the generator keeps from the file as it was.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bot/Report.h"

namespace bot {

inline constexpr const char* kTableStart = "<!-- level table: written by quince bot --readme -->";
inline constexpr const char* kTableEnd = "<!-- end of level table -->";

// The columns read from a level's two files: board, colours, limit, goals.
struct LevelFacts {
  std::string board, colours, limit, goals;
};
std::optional<LevelFacts> DescribeLevel(int level, std::string& why);

// The "| Level | New | Board | Colours | Limit | Goals |" part of a row.
std::string FactsRow(int level, const std::string& idea, const LevelFacts& facts);

// The ideas of the table in `readme` by level (empty when it has no table).
std::map<int, std::string> ReadIdeas(const std::string& readme);

// Rewrites the table of the README file from the level files and `levels`; false with a reason.
bool UpdateReadme(const std::string& file, const std::vector<LevelStats>& levels, int runs, const std::string& chart,
                  std::string& why);

}  // namespace bot
