#pragma once
// The game's scenes, registered with the scene manager by build index.
namespace quince::app {

struct RunObjects;

// Build indices: the start screen, the main menu, the game (map and levels), the check scene.
constexpr int kStartScene = 0, kMenuScene = 1, kGameScene = 2, kDemoScene = 3;

// Registers the start screen, the menu and the check scene (the game scene registers itself). They
// are built with `run`, which must outlive the scenes.
void RegisterScenes(RunObjects& run);

}  // namespace quince::app
