#pragma once
// The game scene (build index 2, "game") and the command-line ways into it.
#include <optional>
#include <string>

namespace bot {
struct BotOptions;
}

class LevelManager;

namespace quince::app {

struct RunObjects;

// What the game scene holds besides the session, the map and the popups: the scene-flow objects
// (camera fitting, level background, level-1 lesson, how-to-play pictures) and the social ones
// (the map's Share and "Log in with friends", friends' pictures, the leaderboard).
void AddGameSceneObjects(LevelManager& session);

// Registers the scene; with a level, its first frame goes straight into that level.
// recorded: built as a scenario builds it (no ads, no friends' avatars), so that a recorded session
// replays the same in `quince sim`. The scene is built with `run`, which must outlive the scenes.
void RegisterGameScene(RunObjects& run, std::optional<int> startLevel, bool recorded = false);

// Whether level n can be played: its text and goal list load. Otherwise the reason.
bool CheckLevel(int n, std::string& why);

// `quince bot ...`: plays the levels and prints the table; the exit status of bot::RunBot.
int RunBot(const bot::BotOptions& options);

}  // namespace quince::app
