#pragma once
// The in-level HUD on the level's "Canvas": the top plate with the moves or time left, the goal
// icons, the star bar and the score; the lives and gems with their shop buttons and the pause
// button under it; and the boost bar along the bottom, centred.
#include "platform/engine/GameObject.h"

class LevelManager;
class SoundBase;

namespace ui_hud {

void BuildHud(engine::GameObject* canvas, LevelManager& lm);
// The settings button of the map's view, and the shop buttons on the lives and gems bar of `map`
// (the levels map; none on a stand-in without that bar); their presses click on `sounds`.
void BuildMapBar(engine::GameObject* canvas, engine::GameObject* map, SoundBase* sounds);
// The template of one goal icon ("Prefabs/TargetIcon").
void RegisterTemplates();

}  // namespace ui_hud
