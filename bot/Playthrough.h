#pragma once
// One playthrough of a level by the bot: a fresh world and a new player, the level prepared as
// the map opens it (no boosts), a swap chosen by the policy each time the board is still, until
// Win or GameOver (the out-of-moves offer is declined).
#include <cstdint>
#include <string>
#include <vector>

#include "levels/LevelTypes.h"

namespace bot {

class Policy;

struct GoalReached {
  Target type = Target::SCORE;
  int color = 0;
  int targetCount = 0;
  int countCollected = 0;
};

struct RunResult {
  int level = 0;
  int run = 0;
  std::uint32_t seed = 0;
  bool won = false;
  bool stuck = false;  // the level did not end within the bot's time cap (counted as a loss)
  int stars = 0;
  int moves = 0;       // accepted swaps
  int score = 0;
  double seconds = 0;  // game seconds from the start of play
  std::vector<GoalReached> goals;
};

// The seed of run `run` of level `level` under the base seed: each playthrough has its own, and
// it does not depend on how the runs are shared among processes.
std::uint32_t RunSeed(std::uint32_t baseSeed, int level, int run);

// A level given as its text and goal list instead of the shipped files (the editor's draft).
struct LevelSource {
  std::string text, goalsJson;
  std::string textName, goalsName;  // for messages
};

// Plays once. Call with a data folder of this process's own (engine::Paths::SetDataDir); the
// world is reset before and after. With `source`, level number `level` plays that text.
RunResult PlayOnce(int level, int run, std::uint32_t seed, Policy& policy, const LevelSource* source = nullptr);

}  // namespace bot
