#pragma once
// The editor's screens in `quince gallery`: the editor on a shipped level with its measured win
// rate, a level with problems, and the level played from the editor.
namespace editor {

// Adds them to the gallery's list (the program calls it before the gallery runs).
void AddGalleryScreens();

}  // namespace editor
