#pragma once
// The session's templates, wired as the editor would: the effects of the tapped-piece boosts
// ("Prefabs/Effects/bomb", "Prefabs/Effects/random_color_item"), the ring they show
// ("Prefabs/Effects/CircleExpl"; their burst is the match engine's "Prefabs/Effects/Firework"), and
// the floating score number ("Prefabs/PopupScore"). Also the making of the session itself.
class LevelManager;
namespace engine {
class GameObject;
}

// Registers the templates above (and the match engine's effects when they are not yet).
void RegisterSessionTemplates();

// The session's score colours (per piece colour), floating numbers and templates.
void AssignSessionEditorValues(LevelManager& lm);

// Points the session's board fields at the board's templates and pictures.
void AssignBoardEditorValues(LevelManager& lm);

// The session on `host` (a new object when null) and its board root "GameField", hidden until a
// board is built, whose slide-in end starts play.
LevelManager* CreateLevelSession(engine::GameObject* host = nullptr);

class AI;
// The match engine's effects, its banner and praise words under `canvas`, and the hint finder, for
// this session's cascade; score colours per piece colour when none are set.
AI* InstallMatchEngine(LevelManager& lm, engine::GameObject* canvas);
