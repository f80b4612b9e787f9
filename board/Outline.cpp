#include "board/Outline.h"

#include <algorithm>

using engine::Vec2;

namespace {
constexpr float kEdge = 0.425f;        // straight piece on a border cell, toward the outside
constexpr float kCorner = 0.015f;      // outer corner, toward both outer sides
constexpr float kHoleEdge = 0.395f;    // straight piece inside a hole, toward its solid side
const Vec2 kLeft{-1, 0}, kRight{1, 0}, kUp{0, 1}, kDown{0, -1};
}  // namespace

std::vector<OutlinePiece> OutlinePiecesFor(int col, int row, float zRot, int maxCols, int maxRows,
                                           const std::function<SquareTypes(int, int)>& typeAt) {
  auto at = [&](int c, int r) {
    return typeAt(std::clamp(c, 0, maxCols - 1), std::clamp(r, 0, maxRows - 1));
  };
  auto open = [&](int dc, int dr) { return at(col + dc, row + dr) == SquareTypes::NONE; };
  // Rows grow downward, so "up" is row - 1.
  const bool leftOpen = open(-1, 0), rightOpen = open(1, 0), upOpen = open(0, -1), downOpen = open(0, 1);
  std::vector<OutlinePiece> out;

  if (at(col, row) != SquareTypes::NONE) {
    const bool left = col == 0, right = col == maxCols - 1, top = row == 0, bottom = row == maxRows - 1;
    if (left || right || top || bottom) {
      OutlinePiece p;
      const int quarter = static_cast<int>(zRot) / 90 % 4;
      const Vec2 toward[4] = {kLeft, kDown, kRight, kUp};
      p.rotation = zRot;
      p.offset = toward[quarter] * kEdge;
      if ((left || right) && (top || bottom)) {
        if (top && left) p = {OutlinePicture::OuterCorner, 180, (kLeft + kUp) * kCorner};
        else if (top && right) p = {OutlinePicture::OuterCorner, 90, (kRight + kUp) * kCorner};
        else if (bottom && left) p = {OutlinePicture::OuterCorner, -90, (kLeft + kDown) * kCorner};
        else p = {OutlinePicture::OuterCorner, 0, (kRight + kDown) * kCorner};
      }
      out.push_back(p);
      return out;
    }
    if (leftOpen && upOpen && open(-1, -1)) out.push_back({OutlinePicture::OuterCorner, 180, (kLeft + kUp) * kCorner});
    if (rightOpen && upOpen && open(1, -1)) out.push_back({OutlinePicture::OuterCorner, 90, (kRight + kUp) * kCorner});
    if (leftOpen && downOpen && open(-1, 1)) out.push_back({OutlinePicture::OuterCorner, 270, (kLeft + kDown) * kCorner});
    if (rightOpen && downOpen && open(1, 1)) out.push_back({OutlinePicture::OuterCorner, 0, (kRight + kDown) * kCorner});
    return out;
  }

  // A hole draws the edges of the cells around it.
  if (!leftOpen && !upOpen) out.push_back({OutlinePicture::InnerCorner, 0, {}});
  if (!rightOpen && !downOpen) out.push_back({OutlinePicture::InnerCorner, 180, {}});
  if (!rightOpen && !upOpen) out.push_back({OutlinePicture::InnerCorner, 270, {}});
  if (!leftOpen && !downOpen) out.push_back({OutlinePicture::InnerCorner, 90, {}});
  if (!out.empty()) return out;
  // The straight picture draws its line left of its centre, so it is turned with that side toward
  // the cell it borders, as on the board's edges: below 90°, above 270°, left 0°, right 180°.
  if (!upOpen) out.push_back({OutlinePicture::Straight, 270, kUp * kHoleEdge});
  if (!downOpen) out.push_back({OutlinePicture::Straight, 90, kDown * kHoleEdge});
  if (!leftOpen) out.push_back({OutlinePicture::Straight, 0, kLeft * kHoleEdge});
  if (!rightOpen) out.push_back({OutlinePicture::Straight, 180, kRight * kHoleEdge});
  return out;
}

std::vector<OutlineVisit> OutlineVisits(int maxCols, int maxRows) {
  std::vector<OutlineVisit> v;
  for (int r = 0; r < maxRows; ++r) v.push_back({0, r, 0});
  for (int c = 0; c < maxCols; ++c) v.push_back({c, maxRows - 1, 90});
  for (int r = maxRows - 1; r >= 0; --r) v.push_back({maxCols - 1, r, 180});
  for (int c = maxCols - 1; c >= 0; --c) v.push_back({c, 0, 270});
  for (int r = 1; r < maxRows - 1; ++r)
    for (int c = 1; c < maxCols - 1; ++c) v.push_back({c, r, 0});
  return v;
}
