#pragma once
// The game scene (build index 2, "game") and the command-line ways into it.
#include <optional>
#include <string>

namespace quince::app {

// Registers the scene; with a level, its first frame goes straight into that level.
void RegisterGameScene(std::optional<int> startLevel);

// Whether level n can be played: its text and goal list load. Otherwise the reason.
bool CheckLevel(int n, std::string& why);

}  // namespace quince::app
