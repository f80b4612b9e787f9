#pragma once
// Values shared by the level file, the board and the session, numbered as the level files and the
// saved records store them.

enum class SquareTypes { NONE = 0, EMPTY = 1, BLOCK = 2, WIREBLOCK = 3, SOLIDBLOCK = 4, DOUBLEBLOCK = 5, UNDESTROYABLE = 6, THRIVING = 7 };

enum class ItemsTypes { NONE = 0, VERTICAL_STRIPPED = 1, HORIZONTAL_STRIPPED = 2, PACKAGE = 3, BOMB = 4, INGREDIENT = 5 };

enum class Target { SCORE = 0, COLLECT = 1, INGREDIENT = 2, BLOCKS = 3 };

enum class LIMIT { MOVES = 0, TIME = 1 };

enum class Ingredients { None = 0, Ingredient1 = 1, Ingredient2 = 2 };

// Directions of the line search: both, the row only, the column only.
enum class FindSeparating { NONE = 0, HORIZONTAL = 1, VERTICAL = 2 };

enum class CollectItems { None = 0, Item1 = 1, Item2 = 2, Item3 = 3, Item4 = 4, Item5 = 5, Item6 = 6 };

// One board position as the level file describes it. `block` holds the first digit of the map token
// as it stands (3, 4, 6 .. 9 are plain cells too), `obstacle` the second.
struct SquareBlocks {
  SquareTypes block = SquareTypes::EMPTY;
  SquareTypes obstacle = SquareTypes::NONE;
};

// Colours of plain pieces are 0 .. colorLimit - 1; these two never match a plain colour.
inline constexpr int kIngredientColor = 1000;
inline constexpr int kBombColor = 555;
// Plain piece pictures the art provides (item_0 .. item_5).
inline constexpr int kMaxPieceColors = 6;
