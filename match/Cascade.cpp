// The cascade: clear the groups, let pieces fall, take ingredients out, refill from the top, slide
// pieces around blocks, and repeat until the board is still.
#include "match/Cascade.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/Item.h"
#include "board/Square.h"
#include "match/AI.h"
#include "match/CombineManager.h"
#include "match/MatchRules.h"
#include "match/Clearing.h"

using engine::GameObject;
using engine::Vec3;
using engine::WaitForSeconds;

namespace {
constexpr int kGravitySweeps = 20;
// The cascade's rhythm: each step starts on it, and a step that waits for the board to settle
// goes on at the first beat that finds it settled (the game's timing shows this beat).
constexpr float kBeat = 0.1f;

std::unordered_map<const Board*, Cascade*>& Registry() {
  static std::unordered_map<const Board*, Cascade*> cascades;
  return cascades;
}
}  // namespace

Cascade::Cascade(engine::Behaviour& host, std::shared_ptr<Board> board, MatchRules& rules)
    : host_(host), board_(std::move(board)), rules_(&rules) {
  Registry()[board_.get()] = this;
}

Cascade::~Cascade() { Detach(); }

Cascade* Cascade::For(const Board* board) {
  if (!board) return nullptr;
  auto it = Registry().find(board);
  return it == Registry().end() ? nullptr : it->second;
}

void Cascade::Detach() {
  auto it = Registry().find(board_.get());
  if (it != Registry().end() && it->second == this) Registry().erase(it);
}

CombineManager& Cascade::Combines() {
  if (!combineManager_) combineManager_ = std::make_shared<CombineManager>(*this);
  return *combineManager_;
}

void Cascade::Start() { host_.StartCoroutine(FallingDown()); }

void Cascade::NoteSwap(Item* dragged, Item* partner) {
  lastDraggedItem = dragged;
  lastSwitchedItem = partner;
}

void Cascade::StartAfterDelay() { host_.StartCoroutine(FindMatchDelay()); }

engine::Routine Cascade::FindMatchDelay() {
  co_await engine::WaitForSeconds(0.2f);
  Start();
}

engine::Routine Cascade::FallingDown() {
  Board& grid = *board_;
  bool nearEmptySquareDetected = false;
  int combo = 0;
  // A level left while this cascade waited (its board torn down, perhaps a new one built) is no
  // longer this cascade's business.
  const engine::Ref<Square> origin = grid.GetSquare(0, 0);
  auto boardGone = [&] { return !origin || grid.GetSquare(0, 0) != origin.get(); };
  if (AI* ai = hintFinder.get()) ai->allowShowTip = false;
  auto allLanded = [this] { return rules_->IsAllItemsFallDown(); };
  for (;;) {
    co_await WaitForSeconds(kBeat);
    if (boardGone()) co_return;
    combinedItems.clear();
    for (const std::vector<Item*>& group : Combines().GetCombine())
      combinedItems.emplace_back(group.begin(), group.end());
    if (!combinedItems.empty()) ++combo;
    // Kinds as the step found them: a special piece that an earlier effect has already cleared
    // away still takes its turn (and its wait), so the step lasts the same however the effects fall.
    std::vector<std::vector<std::pair<engine::Ref<Item>, ItemsTypes>>> groups;
    for (const auto& group : combinedItems) {
      auto& kinds = groups.emplace_back();
      for (const engine::Ref<Item>& piece : group)
        kinds.emplace_back(piece, piece ? piece->currentType : ItemsTypes::NONE);
    }
    for (const auto& group : groups)
      for (const auto& [piece, foundKind] : group) {
        // Special pieces go one by one, so their effects can be told apart.
        if ((piece ? piece->currentType : foundKind) != ItemsTypes::NONE) co_await WaitForSeconds(kBeat);
        if (boardGone()) co_return;
        if (piece) match_clearing::DestroyItem(*piece, true, "", false);
      }
    for (std::size_t i = 0; i < destroyAnyway.size(); ++i)
      if (Item* piece = destroyAnyway[i].get()) match_clearing::DestroyItem(*piece, true, "", true);
    destroyAnyway.clear();
    if (Item* dragged = lastDraggedItem.get()) {
      if (dragged->nextType != ItemsTypes::NONE) co_await WaitForSeconds(0.5f);
    }
    // Only the first step places special pieces on the swapped pieces.
    lastDraggedItem = nullptr;
    co_await engine::WaitUntilOnBeat(kBeat, [this] { return IsAllDestoyFinished(); });
    if (boardGone()) co_return;

    // A sweep that moves nothing leaves the board as it found it, and so would every later one.
    for (int sweep = 0, moved = 1; sweep < kGravitySweeps && moved; ++sweep) {
      moved = 0;
      for (int col = 0; col < grid.cols(); ++col)
        for (int row = grid.rows() - 1; row >= 0; --row)
          if (Square* s = grid.GetSquare(col, row)) moved |= s->FallOut() ? 1 : 0;
    }
    if (!nearEmptySquareDetected) co_await WaitForSeconds(0.2f);
    if (boardGone()) co_return;
    CheckIngredient();
    for (int col = 0; col < grid.cols(); ++col)
      for (int row = grid.rows() - 1; row >= 0; --row)
        if (Square* s = grid.GetSquare(col, row); s && !s->IsNone() && s->item) s->item->StartFalling();
    co_await WaitForSeconds(0.2f);
    if (boardGone()) co_return;
    grid.GenerateNewItems(true);
    host_.StartCoroutine(RegenMatches(true));
    co_await WaitForSeconds(kBeat);
    co_await engine::WaitUntilOnBeat(kBeat, allLanded);
    if (boardGone()) co_return;

    nearEmptySquareDetected = false;
    for (int col = 0; col < grid.cols(); ++col)
      for (int row = grid.rows() - 1; row >= 0; --row)
        if (Square* s = grid.GetSquare(col, row); s && !s->IsNone() && s->item && GetNearEmptySquares(*s->item))
          nearEmptySquareDetected = true;
    co_await engine::WaitUntilOnBeat(kBeat, allLanded);
    if (boardGone()) co_return;
    if (!destroyAnyway.empty()) nearEmptySquareDetected = true;
    if (GetMatches(FindSeparating::NONE, 3).empty() && !nearEmptySquareDetected) break;
  }

  // A piece listed by a cell it does not name is a leftover: it goes, and the cell counts as empty.
  for (int row = 0; row < grid.rows(); ++row)
    for (int col = 0; col < grid.cols(); ++col) {
      Square* s = grid.GetSquare(col, row);
      Item* piece = s ? s->item.get() : nullptr;
      if (!piece || piece->square == s) continue;
      Square* named = piece->square.get();
      if (!named || named->item != piece) engine::Destroy(piece->gameObject());
      s->item = nullptr;
    }
  rules_->BoardAtRest(combo);
  CheckItemsPositions();
  rules_->DragBlocked(false);
  if (rules_->IsPlaying()) StartHintSearch();
}

void Cascade::CheckIngredient() {
  for (Square* s : board_->BottomRow())
    if (Item* piece = s->item.get(); piece && piece->currentType == ItemsTypes::INGREDIENT) destroyAnyway.emplace_back(piece);
}

void Cascade::CheckItemsPositions() {
  for (Item* piece : board_->Items())
    if (piece && piece->square) piece->transform().SetPosition(piece->square->transform().position() - Vec3(0, 0, kPieceDepth));
}

bool Cascade::IsAllDestoyFinished() const { return !Item::AnyClearing(); }

bool Cascade::GetNearEmptySquares(Item& piece) {
  Square* here = piece.square.get();
  const Board* grid = here ? here->board.get() : nullptr;
  if (!grid || Cascade::For(grid) != this) return false;
  const int col = here->col, row = here->row;
  auto slideInto = [&](Square* target) {
    if (!target || !target->CanGoInto() || target->item || piece.falling) return false;
    piece.CheckNeedToFall(target);
    piece.StartFalling();
    return true;
  };
  bool moved = false;
  // Down-right first (in the last column the clamped look-up is the cell below), then down-left.
  if (row < grid->rows() - 1) moved = slideInto(grid->GetSquare(col + 1, row + 1, true));
  if (piece.square && piece.square->row < grid->rows() - 1 && col - 1 >= 0 &&
      slideInto(grid->GetSquare(col - 1, row + 1, true)))
    moved = true;
  return moved;
}

void Cascade::StartHintSearch() {
  if (AI* ai = hintFinder.get()) ai->Search();
}
