#pragma once
// The game scene (build index 2, "game") and the command-line ways into it.
#include <iosfwd>
#include <optional>
#include <string>

namespace bot {
struct BotOptions;
}

namespace quince::app {

// Registers the scene; with a level, its first frame goes straight into that level.
void RegisterGameScene(std::optional<int> startLevel);

// Whether level n can be played: its text and goal list load. Otherwise the reason.
bool CheckLevel(int n, std::string& why);

// `quince sim SCENARIO.json`: runs the scenario and prints the result; 0 done, 2 a scenario that is
// malformed or does not fit its level, 1 the game could not play it.
// screenshot: empty, or a PNG to write of the scene as the scenario ends.
int RunSim(const std::string& path, const std::string& screenshot, std::ostream& out, std::ostream& err);

// `quince bot ...`: plays the levels and prints the table; the exit status of bot::RunBot.
int RunBot(const bot::BotOptions& options);

}  // namespace quince::app
