/*
 * Picks the bot's next swap in one of two ways. The hint policy takes the three pieces named by
 * the game's hint finder and works out which of them to move. The greedy policy scores each legal
 * swap on a copy of the board, takes the highest and falls back to the hint when there is none.
 * Scoring exchanges the two pieces, marks the cleared cells in a Clearing, then adds up pieces,
 * layers, obstacles and open goals. Only the first clear is weighed: pieces that fall or arrive
 * afterwards are not simulated.
 */
#include "bot/Policy.h"

#include <algorithm>

#include "board/Item.h"
#include "board/Square.h"
#include "match/AI.h"
#include "session/LevelManager.h"

namespace bot {
namespace {

// Weights of the greedy policy: one plain piece cleared is worth 1.
constexpr double kJellyLayer = 6;
// Paid on top of the 1 for the piece itself, so a piece of a wanted colour is worth 5.
constexpr double kGoalColour = 4;
constexpr double kIngredientRow = 12;
constexpr double kObstacle = 3;
constexpr double kStripedMade = 7, kPackageMade = 9, kBombMade = 18;
// Between equal moves the lower one: it stirs more of the board above it.
constexpr double kLowerRow = 0.01;

bool Striped(ItemsTypes k) { return k == ItemsTypes::VERTICAL_STRIPPED || k == ItemsTypes::HORIZONTAL_STRIPPED; }
// Pieces a line can hold (colour bombs and ingredients match nothing).
bool Matches(const CellView& c, int colour) {
  return c.piece() && c.color == colour && c.kind != ItemsTypes::BOMB && c.kind != ItemsTypes::INGREDIENT;
}

class HintPolicy : public Policy {
 public:
  std::optional<Swap> Choose(LevelManager& lm) override {
    AI* ai = lm.cascade->hintFinder.get();
    // FindPossibleMove has to run before nextMoveItems is read. The search below works on exactly
    // three pieces, so any other number gives no move.
    if (!ai || !ai->FindPossibleMove() || ai->nextMoveItems.size() != 3) return std::nullopt;
    int col[3], row[3];
    for (int i = 0; i < 3; ++i) {
      const Item* piece = ai->nextMoveItems[static_cast<std::size_t>(i)].get();
      if (!piece || !piece->square) return std::nullopt;
      col[i] = piece->square->col;
      row[i] = piece->square->row;
    }
    // The mover is the one of the three that, moved one cell, lines up with the other two.
    constexpr int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // With pieces at (2,4), (3,4) and (4,3), moving the third by (0,1) puts it at (4,4), in the
    // row of the others. The sorted columns are 2, 3, 4, so the answer is (4,3) onto (4,4).
    // Colours are not compared; the hint finder is relied on for that.
    for (int m = 0; m < 3; ++m)
      for (const auto& d : steps) {
        const int tc = col[m] + d[0], tr = row[m] + d[1];
        const int o1 = (m + 1) % 3, o2 = (m + 2) % 3;
        const bool inRow = tr == row[o1] && tr == row[o2];
        const bool inCol = tc == col[o1] && tc == col[o2];
        if (!inRow && !inCol) continue;
        int v[3] = {inRow ? tc : tr, inRow ? col[o1] : row[o1], inRow ? col[o2] : row[o2]};
        std::sort(v, v + 3);
        // The three must be consecutive. A gap fails, and so does a target on one of the other two
        // pieces, which gives two equal values.
        if (v[1] == v[0] + 1 && v[2] == v[1] + 1 && lm.board->GetSquare(tc, tr)) return Swap{col[m], row[m], tc, tr};
      }
    return std::nullopt;
  }
};

class GreedyPolicy : public Policy {
 public:
  std::optional<Swap> Choose(LevelManager& lm) override {
    const std::vector<Swap> moves = LegalSwaps(lm);
    if (moves.empty()) return hint_.Choose(lm);  // whatever the hint finder still sees
    const BoardView board = ReadBoard(lm);
    const GoalNeeds needs = OpenGoals(lm);
    const Swap* best = nullptr;
    // SwapValue adds no negative amounts, so the first move already beats -1 and best is set
    // before it is dereferenced. On an exact tie the earlier move stays.
    double bestValue = -1;
    for (const Swap& s : moves)
      if (const double v = SwapValue(board, s, needs); v > bestValue) bestValue = v, best = &s;
    return *best;
  }

 private:
  HintPolicy hint_;
};

// Length of the line of `colour` through (c, r) along (dc, dr), the cell itself counted.
int RunLength(const BoardView& b, int c, int r, int dc, int dr, int colour) {
  // The starting cell is counted untested, so the caller must know that it can match; LinesAt
  // turns away colour bombs and ingredients first.
  int n = 1;
  for (int x = c + dc, y = r + dr; b.inside(x, y) && Matches(b.at(x, y), colour); x += dc, y += dr) ++n;
  for (int x = c - dc, y = r - dr; b.inside(x, y) && Matches(b.at(x, y), colour); x -= dc, y -= dr) ++n;
  return n;
}

// Collects what one swap clears. It keeps a reference to the board, which must outlive it and
// already have the pieces exchanged.
struct Clearing {
  const BoardView& board;
  std::vector<char> hit;  // cells whose piece or top layer goes
  double bonus = 0;
  explicit Clearing(const BoardView& b) : board(b), hit(b.cells.size(), 0) {}

  void Hit(int c, int r) {
    // Positions off the board are dropped here, which lets Area and the wide blasts pass
    // coordinates without clipping them.
    if (!board.inside(c, r) || !board.at(c, r).exists) return;
    char& h = hit[static_cast<std::size_t>(r * board.cols + c)];
    // Each cell counts once, and it is marked before its special piece fires. Without that, two
    // striped pieces in one row would set each other off without end.
    if (h) return;
    h = 1;
    // A special piece caught in the clear fires in turn.
    const CellView& cell = board.at(c, r);
    if (!cell.piece()) return;
    if (Striped(cell.kind)) {
      bonus += 2;
      if (cell.kind == ItemsTypes::HORIZONTAL_STRIPPED)
        for (int x = 0; x < board.cols; ++x) Hit(x, r);
      else
        for (int y = 0; y < board.rows; ++y) Hit(c, y);
    } else if (cell.kind == ItemsTypes::PACKAGE) {
      bonus += 2;
      Area(c, r, 1);
    }
  }
  void Area(int c, int r, int radius) {
    for (int y = r - radius; y <= r + radius; ++y)
      for (int x = c - radius; x <= c + radius; ++x) Hit(x, y);
  }
  void Line(int c, int r, int dc, int dr, int colour) {
    for (int x = c, y = r; board.inside(x, y) && Matches(board.at(x, y), colour); x += dc, y += dr) Hit(x, y);
    for (int x = c - dc, y = r - dr; board.inside(x, y) && Matches(board.at(x, y), colour); x -= dc, y -= dr) Hit(x, y);
  }
  void Colour(int colour) {
    for (int y = 0; y < board.rows; ++y)
      for (int x = 0; x < board.cols; ++x)
        if (board.at(x, y).piece() && board.at(x, y).color == colour) Hit(x, y);
  }
};

// The lines made at one end of the swap, and the special piece they leave.
void LinesAt(Clearing& clear, int c, int r) {
  const CellView& cell = clear.board.at(c, r);
  if (!cell.piece() || cell.kind == ItemsTypes::BOMB || cell.kind == ItemsTypes::INGREDIENT) return;
  const int h = RunLength(clear.board, c, r, 1, 0, cell.color);
  const int v = RunLength(clear.board, c, r, 0, 1, cell.color);
  if (h >= 3) clear.Line(c, r, 1, 0, cell.color);
  if (v >= 3) clear.Line(c, r, 0, 1, cell.color);
  // The longest line decides first: 5 across with 3 down counts as a colour bomb, 4 across with 3
  // down as a package, and 4 alone as a striped piece. A plain 3 earns no bonus, only its cells.
  if (std::max(h, v) >= 5)
    clear.bonus += kBombMade;
  else if (h >= 3 && v >= 3)
    clear.bonus += kPackageMade;
  else if (std::max(h, v) == 4)
    clear.bonus += kStripedMade;
}

}  // namespace

const std::vector<std::string>& PolicyNames() {
  static const std::vector<std::string> names = {"greedy", "hint"};
  return names;
}

// An unknown name gives null, so the caller must check. A new policy needs its name both here and
// in PolicyNames.
std::unique_ptr<Policy> MakePolicy(const std::string& name) {
  if (name == "greedy") return std::make_unique<GreedyPolicy>();
  if (name == "hint") return std::make_unique<HintPolicy>();
  return nullptr;
}

GoalNeeds OpenGoals(const LevelManager& lm) {
  GoalNeeds n;
  for (const auto& goal : lm.targetObject) {
    // Finished goals are skipped, so their colours and layers stop attracting moves.
    if (goal.Done()) continue;
    switch (goal.type) {
      case Target::BLOCKS: n.jelly = true; break;
      case Target::INGREDIENT: n.ingredients = true; break;
      case Target::SCORE: n.score = true; break;
      case Target::COLLECT:
        // SwapValue tests the same range, 0 to 7, before it reads collect.
        if (goal.color >= 0 && goal.color < 8) n.collect[goal.color] = true;
        break;
    }
  }
  return n;
}

double SwapValue(const BoardView& original, const Swap& s, const GoalNeeds& needs) {
  BoardView b = original;
  CellView& from = b.at(s.col, s.row);
  CellView& to = b.at(s.toCol, s.toRow);
  // Only colour and kind travel; jelly, cage and block belong to the cell and stay. Both ends must
  // be on the board, as at() does not check.
  std::swap(from.color, to.color);
  std::swap(from.kind, to.kind);
  Clearing clear(b);
  const ItemsTypes k1 = to.kind, k2 = from.kind;  // the dragged piece now sits in `to`
  const auto special = [](ItemsTypes k) { return k != ItemsTypes::NONE && k != ItemsTypes::INGREDIENT; };
  if (k1 == ItemsTypes::BOMB || k2 == ItemsTypes::BOMB) {
    const CellView& other = k1 == ItemsTypes::BOMB ? from : to;
    if (other.kind == ItemsTypes::BOMB)
      clear.Area(0, 0, std::max(b.cols, b.rows) * 2);  // two colour bombs: the whole board
    else if (other.kind != ItemsTypes::INGREDIENT)
      clear.Colour(other.color), clear.bonus += special(other.kind) ? 25 : 8;
    // The sweep goes by the other piece's colour and need not include the bomb, so both swapped
    // cells are marked explicitly.
    clear.Hit(s.col, s.row);
    clear.Hit(s.toCol, s.toRow);
  } else if (special(k1) && special(k2)) {
    // Two specials swapped together: rows and columns through the pair, or a wide blast.
    const int radius = k1 == ItemsTypes::PACKAGE && k2 == ItemsTypes::PACKAGE ? 2 : 1;
    if (Striped(k1) && Striped(k2)) {
      for (int x = 0; x < b.cols; ++x) clear.Hit(x, s.toRow);
      for (int y = 0; y < b.rows; ++y) clear.Hit(s.toCol, y);
    } else if (Striped(k1) || Striped(k2)) {
      // A striped piece with another kind of special, such as a package, clears three rows and
      // three columns centred on the target cell.
      for (int d = -1; d <= 1; ++d) {
        for (int x = 0; x < b.cols; ++x) clear.Hit(x, s.toRow + d);
        for (int y = 0; y < b.rows; ++y) clear.Hit(s.toCol + d, y);
      }
    } else {
      clear.Area(s.toCol, s.toRow, radius);
    }
    clear.bonus += 10;
  }
  // Lines are looked for after a special pair too. Cells already marked add nothing more, but a
  // newly made special still earns its bonus.
  LinesAt(clear, s.toCol, s.toRow);
  LinesAt(clear, s.col, s.row);

  double value = clear.bonus;
  // One block may touch several cleared cells; this makes it count once.
  std::vector<char> broken(b.cells.size(), 0);
  auto breakBlock = [&](int c, int r) {
    if (!b.inside(c, r)) return;
    const CellView& n = b.at(c, r);
    char& done = broken[static_cast<std::size_t>(r * b.cols + c)];
    if (!n.breakable || done) return;
    done = 1;
    // A thriving block over jelly, with the jelly goal open, gives 3 + 2 + 3 = 8.
    value += kObstacle + (n.thriving ? 2 : 0) + (needs.jelly && n.jelly ? kJellyLayer / 2 : 0);
  };
  int lowest = 0;
  for (int r = 0; r < b.rows; ++r)
    for (int c = 0; c < b.cols; ++c) {
      if (!clear.hit[static_cast<std::size_t>(r * b.cols + c)]) continue;
      const CellView& cell = b.at(c, r);
      lowest = std::max(lowest, r);
      // A block that is hit directly does not pass the hit to its neighbours, as in
      // Square::DestroyBlock.
      if (cell.breakable) {
        breakBlock(c, r);
        continue;
      }
      if (cell.piece() && cell.kind != ItemsTypes::INGREDIENT) {
        value += 1;
        if (cell.color >= 0 && cell.color < 8 && needs.collect[cell.color]) value += kGoalColour;
      }
      // A cage goes before the jelly under it, so that jelly adds just 1 for now. Without a cage
      // one layer counts in full, however many there are.
      if (cell.wire)
        value += kObstacle + (needs.jelly && cell.jelly ? 1 : 0);
      else if (needs.jelly && cell.jelly)
        value += kJellyLayer;
      breakBlock(c + 1, r);
      breakBlock(c - 1, r);
      breakBlock(c, r + 1);
      breakBlock(c, r - 1);
    }
  if (needs.ingredients) {
    // Each cleared cell under an ingredient lets it drop one row; a swap can carry it down one too.
    for (int c = 0; c < b.cols; ++c)
      for (int r = 0; r < b.rows; ++r) {
        if (b.at(c, r).kind != ItemsTypes::INGREDIENT) continue;
        int below = 0;
        for (int y = r + 1; y < b.rows; ++y) below += clear.hit[static_cast<std::size_t>(y * b.cols + c)];
        const bool carried = c == s.toCol && r == s.toRow && s.toRow > s.row;
        // Positions are those after the swap, and the factor favours ingredients that are already
        // low. In row 4 with two cleared cells below and no carry, this adds 12 * 2 * 1.4 = 33.6.
        value += kIngredientRow * (below + (carried ? 1 : 0)) * (1 + 0.1 * r);
      }
  }
  // Row 8 adds 0.08, too little to outweigh even one plain piece.
  return value + kLowerRow * lowest;
}

}  // namespace bot
