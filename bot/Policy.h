#pragma once
// How the bot chooses its next swap.
//   hint    the hint finder's first move: the first line of three its scan meets
//   greedy  every accepted swap weighed by what it does for the level's open goals, the best taken
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bot/Moves.h"

class LevelManager;

namespace bot {

class Policy {
 public:
  virtual ~Policy() = default;
  // The swap to make on the still board; nullopt when the policy sees none.
  virtual std::optional<Swap> Choose(LevelManager& lm) = 0;
};

// The policy names `--policy` takes.
const std::vector<std::string>& PolicyNames();
// Null for a name not in PolicyNames().
std::unique_ptr<Policy> MakePolicy(const std::string& name);

// What the level still asks for, as the greedy policy weighs it.
struct GoalNeeds {
  bool jelly = false;
  bool ingredients = false;
  bool score = false;
  bool collect[8] = {};  // by colour
};
GoalNeeds OpenGoals(const LevelManager& lm);

// The worth of one swap on a copy of the board, without playing the cascade out: the pieces its
// lines clear, the special piece they leave, the special pieces it fires, and for the open goals
// the jelly, goal colours, cages and blocks it breaks and how far it brings ingredients down.
double SwapValue(const BoardView& board, const Swap& swap, const GoalNeeds& needs);

}  // namespace bot
