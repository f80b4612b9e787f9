#pragma once
// What the game scene holds besides the session, the map and the popups: the camera fitting, the
// level background and the level-1 tutorial overlay with its hand.
class LevelManager;

namespace quince::app {

// tutorial: false leaves level 1's lesson out (a level tried from the editor).
void AddSceneFlowObjects(LevelManager& session, bool tutorial = true);

}  // namespace quince::app
