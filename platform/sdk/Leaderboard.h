#pragma once
// A level's leaderboard on the game's server, for the signed-in player: the global top and the
// best of the player and their friends, best first.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Task.h"

namespace sdk {

struct LeaderboardEntry {
  std::int64_t place = 0;
  std::string uid, name;
  std::int64_t score = 0;
};

struct LevelLeaderboard {
  int level = 0;
  std::optional<LeaderboardEntry> me;  // the player's own best and place; none before a score
  std::vector<LeaderboardEntry> top, friends;
};

// Faults when no server is in use, nobody is signed in on it, or it cannot be reached.
engine::Task<LevelLeaderboard> FetchLevelLeaderboard(int level);

}  // namespace sdk
