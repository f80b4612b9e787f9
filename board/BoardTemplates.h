#pragma once
// The board's templates and the scene objects of a level view, wired as the editor would:
//   "Prefabs/Square", "Prefabs/Item", "Prefabs/Block", "Prefabs/WireBlock", "Prefabs/SolidBlock",
//   "Prefabs/UndestroyableBlock", "Prefabs/ThrivingBlock", "Prefabs/arrow_ingredients", "Prefabs/5sec".
#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/render/Sprite.h"

// Registers the templates above (again after Resources::ClearTemplates).
void RegisterBoardTemplates();

// The templates and pictures a board is built from, as the editor would set them.
struct BoardArt {
  const engine::Template* square = nullptr;
  const engine::Template* item = nullptr;
  const engine::Template* block = nullptr;
  const engine::Template* wireBlock = nullptr;
  const engine::Template* solidBlock = nullptr;
  const engine::Template* undestroyableBlock = nullptr;
  const engine::Template* thrivingBlock = nullptr;
  render::SpritePtr lightCell, doubleJelly, outlineStraight, outlineInnerCorner, outlineOuterCorner;
};
// Registers the templates first when they are not yet.
BoardArt LoadBoardArt();

// The board root "GameField", hidden until a board is built; the end of its slide-in calls onSlideEnd.
engine::GameObject* CreateGameField(std::function<void()> onSlideEnd);

// Drawing orders on the board, back to front.
namespace BoardOrder {
inline constexpr int kCell = 0;
inline constexpr int kJelly = 0;      // z puts it in front of its cell
inline constexpr int kOutline = 1;
inline constexpr int kPiece = 2;
inline constexpr int kObstacle = 3;   // cages sit over their piece
inline constexpr int kThrownOff = 4;
}  // namespace BoardOrder
