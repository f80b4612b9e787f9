#pragma once
// `quince bot`: many playthroughs of one level or a range, shared among worker processes, summed
// up as a table (or JSON), with a chart of the win rates against the target curve.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "bot/Playthrough.h"

namespace CLI {
class App;
}

namespace bot {

struct BotOptions {
  int firstLevel = 1, lastLevel = 1;
  bool range = false;  // --levels given
  int runs = 1000;
  int jobs = 0;        // 0: one per core
  std::uint32_t seed = 1;
  std::string policy = "greedy";
  bool json = false;
  std::string chart = "bot-curve.png";
  std::string readme;  // with --levels: the README whose level table is rewritten
  std::string levelFile;  // --level-file: a level text (its goals in <name>.goals.json) instead of a shipped level
  LevelSource source;     // what --level-file read
};

// The goal list that goes with a level text outside the shipped levels: "draft.txt" →
// "draft.goals.json" (the editor saves them so).
std::string GoalsFileFor(const std::string& levelFile);

// Adds the sub-command and its options to the program's command line.
CLI::App* AddBotCommand(CLI::App& app, BotOptions& options, std::string& levels);
// Reads "A-B" (or "N") into the options; false with a reason for anything else.
bool ParseLevelRange(const std::string& text, BotOptions& options, std::string& why);
// After parsing: the level or range must be given; false with a reason otherwise.
bool FinishBotOptions(const CLI::App& command, const std::string& levels, BotOptions& options, std::string& why);

// Whether a level can be played; otherwise why not (the file, the line and what is wrong).
using LevelCheck = std::function<bool(int level, std::string& why)>;

// Plays every run of every level in `jobs` worker processes; run i of level n always gets the seed
// RunSeed(seed, n, i), whichever worker plays it. progress(done, total) is called as results come.
// Results come back ordered by level and run. False when a worker failed (`why` says how).
bool PlayAll(const BotOptions& options, std::vector<RunResult>& results, std::string& why,
             const std::function<void(int, int)>& progress = {});

// The whole command: 0 done, 2 bad options or a level that cannot be played, 1 a failure.
int RunBot(const BotOptions& options, const LevelCheck& check, std::ostream& out, std::ostream& err);

}  // namespace bot
