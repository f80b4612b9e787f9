#pragma once
// The board's templates and the scene objects of a level view, wired as the editor would:
//   "Prefabs/Square", "Prefabs/Item", "Prefabs/Block", "Prefabs/WireBlock", "Prefabs/SolidBlock",
//   "Prefabs/UndestroyableBlock", "Prefabs/ThrivingBlock", "Prefabs/arrow_ingredients", "Prefabs/5sec".
#include "platform/engine/GameObject.h"

class LevelManager;

// Registers the templates above (again after Resources::ClearTemplates).
void RegisterBoardTemplates();

// Points the session's board fields at the templates and pictures.
void AssignBoardEditorValues(LevelManager& lm);

// The session on `host` (a new object when null) and its board root "GameField", hidden until a
// board is built, with the behaviour that starts play when the slide-in ends.
LevelManager* CreateLevelSession(engine::GameObject* host = nullptr);

// Drawing orders on the board, back to front.
namespace BoardOrder {
inline constexpr int kCell = 0;
inline constexpr int kJelly = 0;      // z puts it in front of its cell
inline constexpr int kOutline = 1;
inline constexpr int kPiece = 2;
inline constexpr int kObstacle = 3;   // cages sit over their piece
inline constexpr int kThrownOff = 4;
}  // namespace BoardOrder
