#pragma once
// A headless game view for match tests: the session, the hint finder, a camera and a canvas, and
// boards laid out from a small picture, one token per cell, rows top first:
//
//   R  O  Y  G  B  P     plain pieces of colours 0 .. 5
//   Rh Rv Rp             striped (clears its row / column) and package pieces of that colour
//   *                    colour bomb          I   ingredient
//   .                    a cell without a piece
//   #                    hole                 S U T   solid, undestroyable, thriving block
//   prefixes j J w       one jelly layer, two jelly layers, a wire cage: jR, JG, wB, jS
//
// Drag a piece (col, row, direction), step game seconds until the board is still, and read cells,
// pieces, score and goal counters back. Picture() writes the board back in the same tokens.
#include <string>
#include <string_view>
#include <vector>

#include "board/Item.h"
#include "board/Square.h"
#include "levels/TargetObject.h"
#include "match/AI.h"
#include "session/LevelManager.h"
#include "support/EngineTest.h"

namespace quince::test {

enum class Dir { Left, Right, Up, Down };

struct BoardOptions {
  int colorLimit = 5;
  LIMIT limitType = LIMIT::MOVES;
  int limit = 30;
  Target mode = Target::SCORE;
  // Goals of the level; by default one score goal that is never reached, so play goes on.
  std::vector<Quince::Scripts::Targets::TargetObject> goals;
  bool useDefaultGoal = true;
  // The hint finder searches (and reshuffles a board without moves) only when asked to.
  bool hints = false;
};

class BoardTest : public EngineTest {
 protected:
  BoardTest();

  // Builds the board of the picture and starts play on it.
  void Build(std::string_view picture, const BoardOptions& options = {});
  // Plays level n of Resources/Levels as the game does: built, filled without lines, slid in;
  // steps until play has begun. False when the level could not be loaded.
  bool PlayLevel(int n, bool hints = true);
  // Replaces the piece of a cell (a piece token of the picture, or "." for none).
  void Put(int col, int row, std::string_view token);

  // Drags the piece at (col, row) toward its neighbour in that direction with the pointer, as a
  // player does: a press frame, then the move frame in which the swap starts; the release is seen
  // in the next frame the test steps.
  void Swap(int col, int row, Dir d);
  // Starts the cascade on the board as it stands, as boosts do.
  void StartCascade();
  // Steps frames until the board is still (no swap, cascade, clearing or fall under way); false if
  // it is not still after maxSeconds of game time.
  bool Settle(double maxSeconds = 60);
  bool Still() const;
  // Steps frames for that much game time.
  void StepGame(double seconds);

  Square* CellAt(int col, int row) const;
  Item* PieceAt(int col, int row) const;
  // The board in picture tokens, rows joined by "\n", tokens by one blank.
  std::string Picture() const;
  // The token of one cell.
  std::string TokenAt(int col, int row) const;
  int CountKind(ItemsTypes kind) const;
  int CountColour(int colour) const;
  int Score() const { return LevelManager::Score; }
  engine::Vec3 CellPosition(int col, int row) const;
  engine::Vec2 ScreenOf(engine::Vec3 world) const;

  static Quince::Scripts::Targets::TargetObject Goal(Target type, int count, int colour = 0);
  static int ColourOf(char letter);

  LevelManager* lm = nullptr;
  AI* ai = nullptr;
  engine::GameObject* canvas = nullptr;

 private:
  void SetPiece(Item* piece, std::string_view token);
};

}  // namespace quince::test
