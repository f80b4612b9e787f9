/*
 * Turns the results of many playthroughs into per-level statistics and presents them as a text
 * table or as JSON. Summarise groups the raw results by level and works out the averages;
 * PrintTable and ToJson both take that list and add the messages CurveProblems finds when it holds
 * the win rates against the target curve. Nothing is kept between calls. Win rates are fractions
 * from 0 to 1 in the statistics and the JSON, and are multiplied by 100 just for the table and the
 * messages.
 */
#include "bot/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>

#include "bot/TargetCurve.h"

namespace bot {
namespace {

const char* TypeName(Target t) {
  switch (t) {
    case Target::SCORE: return "SCORE";
    case Target::COLLECT: return "COLLECT";
    case Target::INGREDIENT: return "INGREDIENT";
    case Target::BLOCKS: return "BLOCKS";
  }
  return "?";
}

std::string Fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// A percentage: 3 of 8 gives 37.5. A whole of zero gives 0 instead of a division by zero.
double Share(int part, int whole) { return whole ? 100.0 * part / whole : 0; }

}  // namespace

std::string GoalName(Target type, int color, int count) {
  switch (type) {
    case Target::SCORE: return "score " + std::to_string(count);
    case Target::COLLECT: return "colour " + std::to_string(color) + " x" + std::to_string(count);
    case Target::INGREDIENT: return "ingredients " + std::to_string(count);
    case Target::BLOCKS: return "jelly " + std::to_string(count);
  }
  return "";
}

// Works in two passes: the first adds up sums in the mean fields, the second divides them. Until
// the second pass has run, meanMoves, meanScore, meanSeconds and meanReached hold totals.
std::vector<LevelStats> Summarise(const std::vector<RunResult>& results) {
  std::map<int, LevelStats> byLevel;
  for (const RunResult& r : results) {
    LevelStats& s = byLevel[r.level];
    s.level = r.level;
    ++s.runs;
    s.wins += r.won;
    s.stuck += r.stuck;
    // The clamp keeps the index inside the four slots of stars.
    ++s.stars[std::clamp(r.stars, 0, 3)];
    s.meanMoves += r.moves;
    s.meanScore += r.score;
    s.meanSeconds += r.seconds;
    // The goal list comes from the level's first result that has goals, won or lost, so a level
    // without losses still lists them. Later results are matched by position, which relies on each
    // run of a level giving its goals in the same order.
    if (s.lossGoals.empty())
      for (const GoalReached& g : r.goals) s.lossGoals.push_back({g.type, g.color, g.targetCount, 0});
    // Progress past the target is cut off, so one overshoot cannot hide a shortfall. With a target
    // of 24, losses reaching 10 and 30 add 10 and 24, a mean of 17.
    if (!r.won)
      for (std::size_t i = 0; i < r.goals.size() && i < s.lossGoals.size(); ++i)
        s.lossGoals[i].meanReached += std::min(r.goals[i].countCollected, r.goals[i].targetCount);
  }
  std::vector<LevelStats> out;
  // The map walks its keys upwards, which gives CurveProblems the ascending order its neighbour
  // rule needs. An entry exists only once a result was counted, so runs is at least 1 here.
  for (auto& [level, s] : byLevel) {
    s.meanMoves /= s.runs;
    s.meanScore /= s.runs;
    s.meanSeconds /= s.runs;
    for (GoalSummary& g : s.lossGoals) g.meanReached = s.losses() ? g.meanReached / s.losses() : 0;
    out.push_back(s);
  }
  return out;
}

void PrintTable(std::ostream& out, const std::vector<LevelStats>& levels, const std::string& policy) {
  out << "policy " << policy << "\n";
  out << "level  runs   win %  target  stars 0/1/2/3 %       moves   score  losses reached\n";
  for (const LevelStats& s : levels) {
    char line[160];
    std::snprintf(line, sizeof line, "%5d %5d  %6.1f  %6.1f  %3.0f/%3.0f/%3.0f/%3.0f    %8.1f %7.0f  ", s.level, s.runs,
                  100 * s.winRate(), 100 * TargetWinRate(s.level), Share(s.stars[0], s.runs),
                  Share(s.stars[1], s.runs), Share(s.stars[2], s.runs), Share(s.stars[3], s.runs), s.meanMoves,
                  s.meanScore);
    out << line;
    // A level without losses shows a dash, and the loop below then prints no goals.
    if (s.losses() == 0) out << "-";
    for (std::size_t i = 0; i < s.lossGoals.size() && s.losses(); ++i) {
      const GoalSummary& g = s.lossGoals[i];
      out << (i ? ", " : "") << GoalName(g.type, g.color, g.targetCount) << ": " << Fixed(g.meanReached, 1);
    }
    if (s.stuck) out << "  (" << s.stuck << " did not end)";
    out << "\n";
  }
  for (const std::string& p : CurveProblems(levels)) out << "curve: " << p << "\n";
}

engine::Json ToJson(const std::vector<LevelStats>& levels, const std::string& policy, std::uint32_t seed, int runs) {
  engine::Json j = engine::Json::object();
  j["policy"] = policy;
  j["seed"] = seed;
  j["runs"] = runs;
  engine::Json list = engine::Json::array();
  for (const LevelStats& s : levels) {
    engine::Json l = engine::Json::object();
    l["level"] = s.level;
    l["runs"] = s.runs;
    l["wins"] = s.wins;
    l["winRate"] = s.winRate();
    l["target"] = TargetWinRate(s.level);
    l["stars"] = {s.stars[0], s.stars[1], s.stars[2], s.stars[3]};
    l["meanMoves"] = s.meanMoves;
    l["meanScore"] = s.meanScore;
    l["meanSeconds"] = s.meanSeconds;
    l["didNotEnd"] = s.stuck;
    engine::Json goals = engine::Json::array();
    for (const GoalSummary& g : s.lossGoals)
      goals.push_back({{"type", TypeName(g.type)}, {"color", g.color}, {"targetCount", g.targetCount},
                       {"meanReachedInLosses", g.meanReached}});
    l["goals"] = goals;
    list.push_back(l);
  }
  j["levels"] = list;
  engine::Json problems = engine::Json::array();
  for (const std::string& p : CurveProblems(levels)) problems.push_back(p);
  j["curveProblems"] = problems;
  return j;
}

// Checks each rule on its own, so one level can add several messages. The levels must come in
// ascending order, as Summarise returns them.
std::vector<std::string> CurveProblems(const std::vector<LevelStats>& levels) {
  std::vector<std::string> out;
  const LevelStats* previous = nullptr;
  for (const LevelStats& s : levels) {
    const double rate = s.winRate(), target = TargetWinRate(s.level);
    const std::string name = "level " + std::to_string(s.level) + " wins " + Fixed(100 * rate, 1) + " %";
    if (s.level == 1 && rate <= 0.95) out.push_back(name + ", needs above 95 %");
    if (rate < kLowestWinRate) out.push_back(name + ", below " + Fixed(100 * kLowestWinRate, 0) + " %");
    // Straying either way counts. Level 5 has a target of 0.805, so a measured 0.65 is 0.155 off
    // and reported, while 0.66 is 0.145 off and passes.
    if (std::abs(rate - target) > kCurveTolerance)
      out.push_back(name + ", target " + Fixed(100 * target, 1) + " % (more than " +
                    Fixed(100 * kCurveTolerance, 0) + " points off)");
    // Only direct neighbours count: levels 10 and 11 both under the hard limit give a message on
    // 11, but 10 and 12 with 11 not measured do not.
    if (previous && previous->level + 1 == s.level && previous->winRate() < kHardWinRate && rate < kHardWinRate)
      out.push_back(name + " right after hard level " + std::to_string(previous->level));
    previous = &s;
  }
  return out;
}

}  // namespace bot
