#pragma once
// The game's scenes, registered with the scene manager by build index.
class AudioBanks;

namespace quince::app {

// Build indices: the start screen, the main menu, the game (map and levels), the check scene.
constexpr int kStartScene = 0, kMenuScene = 1, kGameScene = 2, kDemoScene = 3;

// Registers the start screen, the menu and the check scene (the game scene registers itself). The
// menu plays on `banks`, which must outlive the scenes.
void RegisterScenes(AudioBanks& banks);

}  // namespace quince::app
