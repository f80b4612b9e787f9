// Building the board: chequer, layers and obstacles per token, the outline, grid look-ups, the
// slide-in and the camera zoom.
#include <gtest/gtest.h>

#include <map>

#include "board/Outline.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/board/BoardFixture.h"

using quince::test::BoardTest;

namespace {

class Board : public BoardTest {
 protected:
  std::string Level(int cols, int rows, const std::string& map = "", int mode = 0) {
    return "MODE " + std::to_string(mode) + "\nSIZE " + std::to_string(cols) + "/" + std::to_string(rows) +
           "\nLIMIT 0/20\nCOLOR LIMIT 5\nSTARS 1/2/3\n" + map;
  }
  std::string CellPicture(int col, int row) {
    return At(col, row)->GetComponent<render::SpriteRenderer>()->sprite->name;
  }
};

TEST_F(Board, NeighbouringCellsAlternate) {
  Build(Level(9, 9));
  EXPECT_EQ(CellPicture(0, 0), "Sprites/cell_dark");
  EXPECT_EQ(CellPicture(1, 0), "Sprites/cell_light");
  EXPECT_EQ(CellPicture(0, 1), "Sprites/cell_light");
  Build(Level(8, 8));
  EXPECT_EQ(CellPicture(0, 0), "Sprites/cell_light");
  for (int row = 0; row < 8; ++row)
    for (int col = 1; col < 8; ++col) EXPECT_NE(CellPicture(col, row), CellPicture(col - 1, row)) << col << "," << row;
  EXPECT_NE(CellPicture(0, 1), CellPicture(0, 0));
}

TEST_F(Board, EachTokenBuildsItsCell) {
  struct Case {
    const char* token;
    SquareTypes type;
    std::size_t layers;
    bool enterable;
  } cases[] = {
      {"11", SquareTypes::EMPTY, 0, true},          {"10", SquareTypes::EMPTY, 0, true},
      {"21", SquareTypes::BLOCK, 1, true},          {"51", SquareTypes::BLOCK, 2, true},
      {"13", SquareTypes::WIREBLOCK, 1, true},      {"23", SquareTypes::WIREBLOCK, 2, true},
      {"14", SquareTypes::SOLIDBLOCK, 1, false},    {"54", SquareTypes::SOLIDBLOCK, 3, false},
      {"16", SquareTypes::UNDESTROYABLE, 1, false}, {"17", SquareTypes::THRIVING, 1, false},
      {"34", SquareTypes::EMPTY, 0, true},          {"94", SquareTypes::EMPTY, 0, true},
      {"15", SquareTypes::EMPTY, 0, true},          {"00", SquareTypes::NONE, 0, false},
      {"04", SquareTypes::NONE, 0, false},
  };
  std::string row;
  for (const Case& c : cases) row += std::string(c.token) + " ";
  Build(Level(static_cast<int>(std::size(cases)), 1, row + "\n", 3));
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const Case& c = cases[i];
    Square* s = At(i, 0);
    ASSERT_TRUE(s) << c.token;
    EXPECT_EQ(s->type, c.type) << c.token;
    EXPECT_EQ(s->block.size(), c.layers) << c.token;
    EXPECT_EQ(s->CanGoInto(), c.enterable) << c.token;
    EXPECT_EQ(s->col, i);
    EXPECT_EQ(s->row, 0);
    EXPECT_EQ(s->GetComponent<render::SpriteRenderer>()->enabled(), c.type != SquareTypes::NONE) << c.token;
  }
  // Jelly first, then the obstacle; the upper jelly of a double shows its own picture.
  Square* dbl = At(7, 0);
  EXPECT_EQ(dbl->block[0]->name(), "Block(Clone)");
  EXPECT_EQ(dbl->block[2]->name(), "SolidBlock");
  auto* upper = dbl->block[1]->GetComponent<render::SpriteRenderer>();
  EXPECT_EQ(upper->sprite->name, "Sprites/jelly_2");
  EXPECT_EQ(upper->sortingOrder, 1);
  EXPECT_FLOAT_EQ(dbl->block[2]->transform().localPosition().z, -0.5f);
  EXPECT_EQ(lm->TargetBlocks(), 1 + 2 + 1 + 2);  // 21, 51, 23, 54
}

TEST_F(Board, CellsSitOnTheGridUnderTheBoardRoot) {
  Build(Level(3, 2));
  EXPECT_EQ(lm->board->cells.size(), 6u);
  for (const auto& s : lm->board->cells) ASSERT_TRUE(s);
  Square* s = At(2, 1);
  EXPECT_EQ(s->transform().parent(), &lm->GameField->transform());
  EXPECT_FLOAT_EQ(s->transform().localPosition().x, 2.4f);
  EXPECT_FLOAT_EQ(s->transform().localPosition().y, -1.2f);
  EXPECT_EQ(lm->board->cells[5].get(), s);
}

TEST_F(Board, ObstaclesCanBePutOnAnyCell) {
  Build(Level(2, 1, "11 11\n"));
  Paint({"R G"});
  engine::Ref<Item> eaten = PieceAt(1, 0);  // a handle: the piece is freed at the frame's end
  lm->CreateObstacles(1, 0, At(1, 0)->gameObject(), SquareTypes::THRIVING);
  EXPECT_EQ(At(1, 0)->type, SquareTypes::THRIVING);
  EXPECT_FALSE(At(1, 0)->item);
  StepFrames(1);
  EXPECT_FALSE(eaten);
  lm->CreateObstacles(0, 0, At(0, 0)->gameObject(), SquareTypes::WIREBLOCK);
  EXPECT_EQ(At(0, 0)->type, SquareTypes::WIREBLOCK);
  EXPECT_TRUE(At(0, 0)->item);  // a cage goes over its piece
}

// Outline: the pieces each cell gets for a map drawn as text ("#" a hole, "." a cell).
std::map<std::pair<int, int>, std::vector<OutlinePiece>> OutlineOf(const std::vector<std::string>& map) {
  const int rows = static_cast<int>(map.size()), cols = static_cast<int>(map[0].size());
  auto typeAt = [&](int c, int r) { return map[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == '#' ? SquareTypes::NONE : SquareTypes::EMPTY; };
  std::map<std::pair<int, int>, std::vector<OutlinePiece>> out;
  for (const OutlineVisit& v : OutlineVisits(cols, rows))
    for (const OutlinePiece& p : OutlinePiecesFor(v.col, v.row, v.zRot, cols, rows, typeAt)) out[{v.col, v.row}].push_back(p);
  return out;
}

using OutlineMap = std::map<std::pair<int, int>, std::vector<OutlinePiece>>;
std::vector<OutlinePiece> Cell(const OutlineMap& m, int col, int row) {
  auto it = m.find({col, row});
  return it == m.end() ? std::vector<OutlinePiece>{} : it->second;
}
bool Has(const OutlineMap& m, int col, int row) { return m.count({col, row}) > 0; }

TEST(Outline, EdgesAndCornersOfAFullBoard) {
  auto pieces = OutlineOf({"...", "...", "..."});
  EXPECT_FALSE(Has(pieces, 1, 1));
  ASSERT_EQ(Cell(pieces, 1, 0).size(), 1u);
  EXPECT_EQ(Cell(pieces, 1, 0)[0], (OutlinePiece{OutlinePicture::Straight, 270, {0, 0.425f}}));
  EXPECT_EQ(Cell(pieces, 0, 1)[0], (OutlinePiece{OutlinePicture::Straight, 0, {-0.425f, 0}}));
  EXPECT_EQ(Cell(pieces, 2, 1)[0], (OutlinePiece{OutlinePicture::Straight, 180, {0.425f, 0}}));
  EXPECT_EQ(Cell(pieces, 1, 2)[0], (OutlinePiece{OutlinePicture::Straight, 90, {0, -0.425f}}));
  // A corner is visited once per edge and gets the outer corner each time.
  const OutlinePiece topLeft{OutlinePicture::OuterCorner, 180, {-0.015f, 0.015f}};
  EXPECT_EQ(Cell(pieces, 0, 0), (std::vector<OutlinePiece>{topLeft, topLeft}));
  EXPECT_EQ(Cell(pieces, 2, 2)[0], (OutlinePiece{OutlinePicture::OuterCorner, 0, {0.015f, -0.015f}}));
  EXPECT_EQ(Cell(pieces, 2, 0)[0].rotation, 90);
  EXPECT_EQ(Cell(pieces, 0, 2)[0].rotation, -90);
  // A 2 × 2 board has no inner pass: four corners, two pieces each.
  auto small = OutlineOf({"..", ".."});
  EXPECT_EQ(small.size(), 4u);
  for (auto& [cell, list] : small) {
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].picture, OutlinePicture::OuterCorner);
  }
}

TEST(Outline, HolesDrawTheEdgesOfTheirNeighbours) {
  using P = OutlinePiece;
  const auto inner = OutlinePicture::InnerCorner, straight = OutlinePicture::Straight;
  // Four holes in a block: each has cells on two neighbouring sides and gets one inner corner.
  auto square = OutlineOf({
      "....",
      ".##.",
      ".##.",
      "....",
  });
  EXPECT_EQ(Cell(square, 1, 1), (std::vector<P>{{inner, 0, {}}}));    // cells left and above
  EXPECT_EQ(Cell(square, 2, 1), (std::vector<P>{{inner, 270, {}}}));  // right and above
  EXPECT_EQ(Cell(square, 1, 2), (std::vector<P>{{inner, 90, {}}}));   // left and below
  EXPECT_EQ(Cell(square, 2, 2), (std::vector<P>{{inner, 180, {}}}));  // right and below
  // Cells on opposite sides only: a straight line on each, turned toward its cell.
  auto channel = OutlineOf({".#.", ".#.", ".#."});
  EXPECT_EQ(Cell(channel, 1, 1), (std::vector<P>{{straight, 0, {-0.395f, 0}}, {straight, 180, {0.395f, 0}}}));
  // A cell above a bottom hole: one line, on the hole's upper side.
  auto cup = OutlineOf({"#.#", "###"});
  EXPECT_EQ(Cell(cup, 1, 1), (std::vector<P>{{straight, 270, {0, 0.395f}}}));
  EXPECT_FALSE(Has(cup, 0, 1));  // no cell beside it, nothing to draw
  // A hole surrounded by cells draws all four inner corners.
  auto ring = OutlineOf({"...", ".#.", "..."});
  EXPECT_EQ(Cell(ring, 1, 1).size(), 4u);
}

TEST(Outline, OuterCornersOnInnerCellsFacingHoles) {
  auto pieces = OutlineOf({
      "#####",
      "##...",
      "#....",
      "#....",
  });
  // (2, 1) and (1, 2) have holes left, above and up-left: an outer corner at their top left.
  const OutlinePiece topLeft{OutlinePicture::OuterCorner, 180, {-0.015f, 0.015f}};
  EXPECT_EQ(Cell(pieces, 2, 1), (std::vector<OutlinePiece>{topLeft}));
  EXPECT_EQ(Cell(pieces, 1, 2), (std::vector<OutlinePiece>{topLeft}));
  EXPECT_FALSE(Has(pieces, 2, 2));
  // The hole between them, with cells right and below, closes the corner from inside.
  EXPECT_EQ(Cell(pieces, 1, 1), (std::vector<OutlinePiece>{{OutlinePicture::InnerCorner, 180, {}}}));
}

TEST_F(Board, TheBoardGetsItsOutlinePieces) {
  Build(Level(3, 3, "00 11 11\n11 11 11\n11 11 11\n"));
  lm->GenerateOutline();
  auto outlines = [&](int c, int r) {
    std::vector<render::SpriteRenderer*> out;
    for (engine::GameObject* child : At(c, r)->transform().children())
      if (child->name() == "outline") out.push_back(child->GetComponent<render::SpriteRenderer>());
    return out;
  };
  ASSERT_EQ(outlines(1, 1).size(), 0u);
  auto corner = outlines(2, 2);
  ASSERT_EQ(corner.size(), 2u);
  EXPECT_EQ(corner[0]->sprite->name, "Sprites/outline_corner_outer");
  EXPECT_EQ(corner[0]->sortingOrder, 1);
  auto hole = outlines(0, 0);
  ASSERT_EQ(hole.size(), 2u);  // visited by the left and the top pass
  EXPECT_EQ(hole[0]->sprite->name, "Sprites/outline_corner_inner");
  EXPECT_FLOAT_EQ(hole[0]->transform().localRotation(), 180);
  auto edge = outlines(0, 1);
  ASSERT_EQ(edge.size(), 1u);
  EXPECT_EQ(edge[0]->sprite->name, "Sprites/outline_straight");
  EXPECT_FLOAT_EQ(edge[0]->transform().localPosition().x, -0.425f);
}

TEST_F(Board, SafeLookupsClampUnsafeOnesStopAtTheEdges) {
  Build(Level(9, 9));
  EXPECT_EQ(lm->board->GetSquare(-3, 2, true), At(0, 2));
  EXPECT_EQ(lm->board->GetSquare(12, 40, true), At(8, 8));
  EXPECT_EQ(lm->board->GetSquare(9, 0), nullptr);
  EXPECT_EQ(lm->board->GetSquare(0, 9), nullptr);
  EXPECT_EQ(lm->board->GetSquare(-1, 0), nullptr);
  EXPECT_EQ(lm->board->GetSquare(8, 8)->col, 8);
}

TEST_F(Board, RowsColumnsAndTheBottomRow) {
  Build(Level(3, 4,
              "11 11 00\n"
              "11 14 00\n"
              "11 11 00\n"
              "00 11 00\n"));
  Paint({"R G .", "B . .", ". Y .", ". P ."});
  EXPECT_EQ(lm->board->Pieces(Line::Row, 0), (std::vector<Item*>{PieceAt(0, 0), PieceAt(1, 0), nullptr}));
  EXPECT_EQ(lm->board->Pieces(Line::Column, 1), (std::vector<Item*>{PieceAt(1, 0), nullptr, PieceAt(1, 2), PieceAt(1, 3)}));
  EXPECT_EQ(lm->board->Obstacles(Line::Row, 1), (std::vector<Square*>{At(1, 1)}));
  EXPECT_EQ(lm->board->Obstacles(Line::Column, 1), (std::vector<Square*>{At(1, 1)}));
  // The lowest cell of each column that is not a hole; a column of holes gives none.
  EXPECT_EQ(lm->board->BottomRow(), (std::vector<Square*>{At(0, 2), At(1, 3)}));
  EXPECT_EQ(lm->board->Items().size(), 12u);
  EXPECT_EQ(lm->board->Items()[3], PieceAt(0, 1));
  EXPECT_EQ(::Board::Position(PieceAt(1, 2)), engine::Vec2(1, 2));
  EXPECT_EQ(::Board::Position(At(2, 3)), engine::Vec2(2, 3));
}

TEST_F(Board, TheBoardListsItsShownPiecesOldestFirst) {
  Build(Level(3, 2, "11 11 11\n11 11 11\n"));
  Paint({"R G B", "Y P ."});
  // In the order they were made (the picture's, row by row), whatever cells they stand on now.
  const std::vector<Item*> made{PieceAt(0, 0), PieceAt(1, 0), PieceAt(2, 0), PieceAt(0, 1), PieceAt(1, 1)};
  std::swap(At(0, 0)->item, At(2, 0)->item);
  EXPECT_EQ(lm->board->LivePieces(), made);
  // A hidden piece is left out until it shows again; a gone one for good.
  made[1]->gameObject()->SetActive(false);
  engine::DestroyImmediate(made[3]->gameObject());
  EXPECT_EQ(lm->board->LivePieces(), (std::vector<Item*>{made[0], made[2], made[4]}));
  made[1]->gameObject()->SetActive(true);
  EXPECT_EQ(lm->board->LivePieces(), (std::vector<Item*>{made[0], made[1], made[2], made[4]}));
}

TEST_F(Board, TheBoardSlidesInFromTheRightAndThenPlayStarts) {
  for (int mode : {0, 2}) {
    Build(Level(7, 5, "", mode));
    lm->GameStatus = GameState::WaitForPopup;
    // Settled, the middle of the seven columns stands on the view's centre line.
    const float x = -6 * lm->squareWidth * lm->GameField->transform().localScale().x / 2;
    const float y = 5 / 2.75f + (mode == 2 ? 0.3f : 0);
    engine::Vec3 start = lm->GameField->transform().position();
    EXPECT_FLOAT_EQ(start.x, x + 15);
    EXPECT_FLOAT_EQ(start.y, y);
    StepSeconds(0.75);
    EXPECT_LT(lm->GameField->transform().position().x, x + 1);
    EXPECT_EQ(lm->GameStatus, GameState::WaitForPopup);
    StepSeconds(0.3);
    EXPECT_NEAR(lm->GameField->transform().position().x, x, 1e-4);
    EXPECT_NEAR(lm->GameField->transform().position().y, y, 1e-4);
    EXPECT_EQ(lm->GameStatus, GameState::Playing);
  }
}

TEST_F(Board, InitLevelBuildsShowsAndFillsTheBoard) {
  Load(Level(5, 5, "11 11 00 11 11\n11 14 11 13 11\n"));
  EXPECT_FALSE(lm->GameField->activeSelf());
  lm->InitLevel();
  EXPECT_TRUE(lm->GameField->activeSelf());
  StepFrames(1);
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col) {
      Square* s = At(col, row);
      EXPECT_EQ(static_cast<bool>(s->item), s->CanGoInto()) << col << "," << row;
      if (s->item) {
        EXPECT_LT(s->item->COLOR, 5);
        EXPECT_EQ(s->item->square.get(), s);
      }
    }
}

TEST_F(Board, CameraZoomFollowsTheScreenShape) {
  auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
  struct Case {
    int w, h;
    float size;
  } cases[] = {
      {540, 960, 7}, {1080, 2220, 7.6f}, {1080, 2340, 8.1f}, {1080, 1728, 6.25f}, {1000, 1500, 5.9f},
      {1200, 1600, 5.25f}, {900, 1500, 6.6f}, {1000, 1250, 4.9f}, {1000, 1000, 4.9f},
  };
  for (const Case& c : cases) {
    engine::Screen::SetResolution(c.w, c.h);
    cam->orthographicSize = 4.9f;
    lm->DelayIt();
    EXPECT_FLOAT_EQ(cam->orthographicSize, c.size) << c.w << "x" << c.h;
  }
  engine::Screen::SetResolution(540, 960);
}

}  // namespace
