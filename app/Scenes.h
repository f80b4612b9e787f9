#pragma once
// The game's scenes, registered with the scene manager by build index.
namespace quince::app {

// Registers every scene; the first one loaded is build index 0.
void RegisterScenes();

}  // namespace quince::app
