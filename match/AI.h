#pragma once
// The hint finder: when the board is still during play it looks for one swap that makes a line of
// three, and after a few idle seconds makes those three pieces nod. With no swap left it asks the
// session to reshuffle the board.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

class Board;
class Cascade;
class Item;
class Square;

class AI : public engine::Behaviour {
 public:
  // The board searched, given when the finder is made; its cascade (and so the session) is found
  // through it each time, so a finder outliving its session does nothing.
  std::shared_ptr<Board> board;

  std::vector<engine::Ref<Item>> nextMoveItems;
  // The last move found: the piece to drag and the way it goes, in world units (the tutorial's hand).
  engine::Ref<Item> tipItem;
  engine::Vec2 vDirection;
  bool gotTip = false;        // a hint routine started since the current search began
  bool allowShowTip = false;  // a search runs; the cascade clears it when a move begins
  int tipID = 0;              // the move counter when the hint routine started
  int corCount = 0;           // running hint routines (0 or 1)
  int myvalue = 0;            // hint routines started by this instance

  // Seconds of the search and the hint.
  static constexpr float kSearchDelay = 1.0f;
  static constexpr float kFirstTipDelay = 7.0f;
  static constexpr float kTipDelay = 4.0f;
  static constexpr float kTipRepeat = 12.0f;

  void Start() override;

  engine::Routine CheckPossibleCombines();
  void showTip(const std::vector<engine::Ref<Item>>& items);
  void CheckSquare(Square* square, int COLOR, bool moveThis = false);

  // Starts a search, once this finder has had its first frame and while it is shown.
  void Search();

  // One scan of the board for colours 0 .. K - 1, without waiting: fills nextMoveItems with the
  // mover and the two partners of the first swap found, and says whether one was found.
  bool FindPossibleMove();

 private:
  bool started_ = false;
  engine::Routine showTipCor(std::vector<engine::Ref<Item>> items);
  Cascade* CurrentCascade() const;
  // The board as plain numbers for one scan, kept between scans so a scan allocates nothing.
  struct CellView {
    int color = 0;         // colour of the piece, or a value no colour has when there is none
    bool wire = false;     // a caged cell: its piece cannot be moved
    bool receives = false; // a piece may be swapped into it
  };
  std::vector<CellView> view_;
  // The cells (indices into the view) of a move found: the piece that moves, the cell it moves
  // into, and the pieces of the line it makes; mover -1 for none.
  struct FoundMove {
    int mover = -1, target = -1;
    int partners[3] = {-1, -1, -1};
  };
  // The scan itself, on plain values so that its loop keeps them in registers.
  static FoundMove Scan(const CellView* cells, int colours, int cols, int rows, int width, const int* moverAt,
                        const int* partner1At, const int* partner2At);
};
