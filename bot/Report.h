#pragma once
// What the bot's playthroughs of a level add up to, as a table or as JSON.
#include <iosfwd>
#include <string>
#include <vector>

#include "bot/Playthrough.h"
#include "platform/engine/Json.h"

namespace bot {

struct GoalSummary {
  Target type = Target::SCORE;
  int color = 0;
  int targetCount = 0;
  double meanReached = 0;  // over the losses: how far this goal got (countCollected, at most targetCount)
};

struct LevelStats {
  int level = 0;
  int runs = 0, wins = 0, stuck = 0;
  int stars[4] = {};  // playthroughs ending with 0, 1, 2, 3 stars
  double meanMoves = 0, meanScore = 0, meanSeconds = 0;
  int losses() const { return runs - wins; }
  double winRate() const { return runs ? static_cast<double>(wins) / runs : 0; }
  std::vector<GoalSummary> lossGoals;
};

// Results of any levels in any order → one summary per level, by level.
std::vector<LevelStats> Summarise(const std::vector<RunResult>& results);

// "jelly 24", "colour 3 ×20", "ingredient 2", "score 4000".
std::string GoalName(Target type, int color, int count);

void PrintTable(std::ostream& out, const std::vector<LevelStats>& levels, const std::string& policy);
engine::Json ToJson(const std::vector<LevelStats>& levels, const std::string& policy, std::uint32_t seed, int runs);

// The curve's rules against the measured levels; one line per broken rule, empty when all hold.
std::vector<std::string> CurveProblems(const std::vector<LevelStats>& levels);

}  // namespace bot
