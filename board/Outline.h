#pragma once
// Where the outline pieces of one cell go. The board walks its edges and then its inner cells; each
// visit asks for the pieces of one cell and places them as children of that cell.
#include <functional>
#include <vector>

#include "levels/LevelTypes.h"
#include "platform/engine/Math.h"

enum class OutlinePicture { Straight = 1, InnerCorner = 2, OuterCorner = 3 };

struct OutlinePiece {
  OutlinePicture picture = OutlinePicture::Straight;
  float rotation = 0;      // degrees, counter-clockwise
  engine::Vec2 offset;     // local position in the cell
  constexpr bool operator==(const OutlinePiece&) const = default;
};

// typeAt answers the kind of the cell at a position already clamped to the board.
std::vector<OutlinePiece> OutlinePiecesFor(int col, int row, float zRot, int maxCols, int maxRows,
                                           const std::function<SquareTypes(int col, int row)>& typeAt);

// The order of visits: (col, row, zRot) for the left, bottom, right and top edges, then the inner cells.
struct OutlineVisit {
  int col, row;
  float zRot;
};
std::vector<OutlineVisit> OutlineVisits(int maxCols, int maxRows);
