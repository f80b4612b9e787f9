#pragma once
// `quince edit`: the editor's scene (the board to paint, the level's rules and goals, the problems,
// the bot's win rate, undo, redo, save) and the scene that plays the level from it.
#include <functional>

class LevelManager;

namespace editor {

// Build indices after the game's own scenes.
constexpr int kEditorScene = 4, kPlayScene = 5;

// Registers both scenes. `playExtras` dresses the played level's scene as the game dresses its own
// (the camera fitting, the background), without the level-1 lesson.
void RegisterScenes(std::function<void(LevelManager&)> playExtras);

// Keys of the editor.
inline constexpr const char* kKeysHelp = "1-8 brush · Z undo · Y redo · S save · P play (E comes back) · Esc quit";

}  // namespace editor
