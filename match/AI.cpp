#include "match/AI.h"

#include <climits>

#include "board/Board.h"
#include "board/Item.h"
#include "board/Square.h"
#include "match/Cascade.h"
#include "match/MatchRules.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"

using engine::GameObject;
using engine::WaitForEndOfFrame;
using engine::WaitForSeconds;

namespace {
constexpr int kNoPiece = INT_MIN;
// The farthest a pattern reaches from its target cell.
constexpr int kBorder = 2;

struct Offset {
  int dc, dr;
};
// The swaps that bring the mover into the target cell T to finish a line with the two partners.
struct Pattern {
  Offset mover, partner1, partner2;
};
constexpr Pattern kPatterns[12] = {
    {{0, 1}, {-1, 0}, {-2, 0}},   // 1: from below, T at the right end of a row
    {{0, -1}, {-1, 0}, {-2, 0}},  // 2: from above
    {{0, 1}, {1, 0}, {2, 0}},     // 3: from below, T at the left end
    {{0, -1}, {1, 0}, {2, 0}},    // 4: from above
    {{1, 0}, {0, -1}, {0, -2}},   // 5: from the right, T at the bottom of a column
    {{1, 0}, {0, 1}, {0, 2}},     // 6: from the right, T at the top
    {{-1, 0}, {0, -1}, {0, -2}},  // 7: from the left, T at the bottom
    {{-1, 0}, {0, 1}, {0, 2}},    // 8: from the left, T at the top
    {{-1, 0}, {1, 0}, {2, 0}},    // 9: along the row from the left, T at the left end
    {{1, 0}, {-1, 0}, {-2, 0}},   // 10: along the row from the right, T at the right end
    {{0, -1}, {0, 1}, {0, 2}},    // 11: down the column, T at the top
    {{0, 1}, {0, -1}, {0, -2}},   // 12: up the column, T at the bottom
};
}  // namespace

void AI::Start() { started_ = true; }

void AI::Search() {
  if (started_ && gameObject() && isActiveAndEnabled()) StartCoroutine(CheckPossibleCombines());
}

Cascade* AI::CurrentCascade() const { return Cascade::For(board.get()); }

void AI::CheckSquare(Square* square, int COLOR, bool moveThis) {
  if (!square || !square->item || square->item->COLOR != COLOR) return;
  if (moveThis && square->type == SquareTypes::WIREBLOCK) return;
  nextMoveItems.emplace_back(square->item.get());
}

// On a cache-line boundary: otherwise the scan's time moves by a fifth with the code placed before it.
[[gnu::aligned(64)]] AI::FoundMove AI::Scan(const CellView* cells, int colours, int cols, int rows, int width, const int* moverAt,
                       const int* partner1At, const int* partner2At) {
  auto index = [width](int c, int r) { return (r + kBorder) * width + c + kBorder; };
  for (int colour = 0; colour < colours; ++colour)
    for (int c = 0; c < cols; ++c)
      for (int r = 0; r < rows; ++r) {
        const int t = index(c, r);
        const CellView& target = cells[t];
        if (target.wire || target.color == kNoPiece || !target.receives) continue;
        for (int i = 0; i < 12; ++i) {
          const CellView& mover = cells[t + moverAt[i]];
          if (mover.color != colour || mover.wire || cells[t + partner1At[i]].color != colour ||
              cells[t + partner2At[i]].color != colour)
            continue;
          return FoundMove{t + moverAt[i], t, {t + moverAt[i], t + partner1At[i], t + partner2At[i]}};
        }
        // T in the middle: three of its four neighbours match; the odd one out is the mover.
        const bool below = cells[t + width].color == colour, above = cells[t - width].color == colour;
        const bool left = cells[t - 1].color == colour, right = cells[t + 1].color == colour;
        if (below + above + left + right != 3) continue;
        int mover = 0;
        if (above && below)
          mover = left ? t - 1 : t + 1;
        else
          mover = above ? t - width : t + width;
        if (cells[mover].wire) continue;
        FoundMove found;
        found.mover = mover;
        found.target = t;
        int n = 0;
        if (below) found.partners[n++] = t + width;
        if (above) found.partners[n++] = t - width;
        if (left) found.partners[n++] = t - 1;
        if (right) found.partners[n++] = t + 1;
        return found;
      }
  return {};
}

bool AI::FindPossibleMove() {
  nextMoveItems.clear();
  const Board* grid = board.get();
  if (!grid) return false;
  const int cols = grid->cols(), rows = grid->rows();
  // K is the number of piece pictures, as every piece carries one per colour.
  int colours = 0;
  if (const Item* first = grid->FirstLivePiece()) colours = static_cast<int>(first->items.size());

  // The board with a border two cells wide of positions that hold nothing, so a pattern reaching
  // past the edge simply fails to match, without bounds tests.
  const int width = cols + 2 * kBorder;
  view_.assign(static_cast<std::size_t>(width * (rows + 2 * kBorder)), CellView{kNoPiece, false, false});
  auto index = [width](int c, int r) { return (r + kBorder) * width + c + kBorder; };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      Square* s = grid->GetSquare(c, r);
      if (!s) continue;
      CellView& v = view_[static_cast<std::size_t>(index(c, r))];
      const Item* piece = s->item.get();
      v.color = piece ? piece->COLOR : kNoPiece;
      v.wire = s->type == SquareTypes::WIREBLOCK;
      v.receives = s->CanGoInto();
    }
  auto delta = [width](Offset o) { return o.dr * width + o.dc; };
  int moverAt[12], partner1At[12], partner2At[12];
  for (int i = 0; i < 12; ++i) {
    moverAt[i] = delta(kPatterns[i].mover);
    partner1At[i] = delta(kPatterns[i].partner1);
    partner2At[i] = delta(kPatterns[i].partner2);
  }
  const CellView* cells = view_.data();

  const FoundMove found = Scan(cells, colours, cols, rows, width, moverAt, partner1At, partner2At);
  if (found.mover < 0) {
    nextMoveItems.clear();
    return false;
  }
  auto squareAt = [&](int at) { return grid->GetSquare(at % width - kBorder, at / width - kBorder); };
  for (int at : found.partners)
    if (Square* s = at >= 0 ? squareAt(at) : nullptr) nextMoveItems.emplace_back(s->item.get());
  Square* from = squareAt(found.mover);
  Square* to = squareAt(found.target);
  if (from && to) {
    tipItem = from->item;
    vDirection = (to->transform().position() - from->transform().position()).xy();
  }
  return true;
}

engine::Routine AI::CheckPossibleCombines() {
  co_await WaitForSeconds(kSearchDelay);
  allowShowTip = true;
  gotTip = false;
  while (!CurrentCascade()) co_await WaitForEndOfFrame();
  for (;;) {
    Cascade* cascade = CurrentCascade();
    if (!cascade || !cascade->rules().IsPlaying()) co_return;
    if (!cascade->rules().DragBlocked()) break;
    co_await WaitForEndOfFrame();
  }
  if (FindPossibleMove()) {
    showTip(nextMoveItems);
    co_return;
  }
  if (Cascade* cascade = CurrentCascade(); cascade && !cascade->rules().DragBlocked() && !gotTip) cascade->NoMatches();
  co_await WaitForEndOfFrame();
  if (Cascade* cascade = CurrentCascade(); cascade && !cascade->rules().DragBlocked()) Search();
}

void AI::showTip(const std::vector<engine::Ref<Item>>& items) { StartCoroutine(showTipCor(items)); }

engine::Routine AI::showTipCor(std::vector<engine::Ref<Item>> items) {
  gotTip = true;
  ++corCount;
  const bool first = myvalue == 0;
  ++myvalue;
  Cascade* cascade = CurrentCascade();
  if (corCount > 1 || !cascade || (cascade->rules().DragBlocked() && !allowShowTip)) {
    --corCount;
    co_return;
  }
  tipID = cascade->rules().MovesMade();
  co_await WaitForSeconds(first ? kFirstTipDelay : kTipDelay);
  cascade = CurrentCascade();
  // A move made meanwhile makes the hint stale: drop it, and look again once the board is still
  // (the search of that move's cascade was refused while this routine ran).
  if (!cascade || cascade->rules().MovesMade() != tipID) {
    --corCount;
    if (cascade && !cascade->rules().DragBlocked()) Search();
    co_return;
  }
  for (const engine::Ref<Item>& piece : items)
    if (!piece) {
      --corCount;
      co_return;
    }
  for (const engine::Ref<Item>& piece : items)
    if (piece->anim) piece->anim->SetTrigger("tip");
  co_await WaitForSeconds(kTipRepeat);
  Search();
  --corCount;
}
