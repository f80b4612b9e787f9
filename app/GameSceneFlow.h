#pragma once
// What the game scene holds besides the session, the map and the popups: the camera fitting, the
// level background and the level-1 tutorial overlay with its hand.
class LevelManager;

namespace quince::app {

void AddSceneFlowObjects(LevelManager& session);

}  // namespace quince::app
