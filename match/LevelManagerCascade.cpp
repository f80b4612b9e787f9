// The cascade: clear the groups, let pieces fall, take ingredients out, refill from the top, slide
// pieces around blocks, and repeat until the board is still.
#include <utility>
#include <vector>

#include "board/Item.h"
#include "board/Square.h"
#include "match/AI.h"
#include "match/CombineManager.h"
#include "platform/engine/Random.h"
#include "session/LevelManager.h"

using engine::GameObject;
using engine::Vec3;
using engine::WaitForSeconds;

namespace {
constexpr int kGravitySweeps = 20;
}  // namespace

CombineManager& LevelManager::Combines() {
  if (!combineManager) combineManager = std::make_shared<CombineManager>();
  return *combineManager;
}

engine::Routine LevelManager::FallingDown() {
  bool nearEmptySquareDetected = false;
  int combo = 0;
  // A level left while this cascade waited (its board torn down, perhaps a new one built) is no
  // longer this cascade's business.
  const engine::Ref<Square> origin = GetSquare(0, 0);
  auto boardGone = [&] { return !origin || GetSquare(0, 0) != origin.get(); };
  if (AI* ai = AI::THIS.get()) ai->allowShowTip = false;
  for (;;) {
    co_await WaitForSeconds(0.1f);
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
        if ((piece ? piece->currentType : foundKind) != ItemsTypes::NONE) co_await WaitForSeconds(0.1f);
        if (boardGone()) co_return;
        if (piece) piece->DestroyItem(true, "", false);
      }
    for (std::size_t i = 0; i < destroyAnyway.size(); ++i)
      if (Item* piece = destroyAnyway[i].get()) piece->DestroyItem(true, "", true);
    destroyAnyway.clear();
    if (Item* dragged = lastDraggedItem.get()) {
      if (dragged->nextType != ItemsTypes::NONE) co_await WaitForSeconds(0.5f);
    }
    // Only the first step places special pieces on the swapped pieces.
    lastDraggedItem = nullptr;
    while (!IsAllDestoyFinished()) co_await WaitForSeconds(0.1f);
    if (boardGone()) co_return;

    for (int sweep = 0; sweep < kGravitySweeps; ++sweep)
      for (int col = 0; col < maxCols; ++col)
        for (int row = maxRows - 1; row >= 0; --row)
          if (Square* s = GetSquare(col, row)) s->FallOut();
    if (!nearEmptySquareDetected) co_await WaitForSeconds(0.2f);
    if (boardGone()) co_return;
    CheckIngredient();
    for (int col = 0; col < maxCols; ++col)
      for (int row = maxRows - 1; row >= 0; --row)
        if (Square* s = GetSquare(col, row); s && !s->IsNone() && s->item) s->item->StartFalling();
    co_await WaitForSeconds(0.2f);
    if (boardGone()) co_return;
    GenerateNewItems(true);
    StartCoroutine(RegenMatches(true));
    co_await WaitForSeconds(0.1f);
    while (!IsAllItemsFallDown()) co_await WaitForSeconds(0.1f);
    if (boardGone()) co_return;

    nearEmptySquareDetected = false;
    for (int col = 0; col < maxCols; ++col)
      for (int row = maxRows - 1; row >= 0; --row)
        if (Square* s = GetSquare(col, row); s && !s->IsNone() && s->item && s->item->GetNearEmptySquares())
          nearEmptySquareDetected = true;
    while (!IsAllItemsFallDown()) co_await WaitForSeconds(0.1f);
    if (boardGone()) co_return;
    if (!destroyAnyway.empty()) nearEmptySquareDetected = true;
    if (GetMatches(FindSeparating::NONE, 3).empty() && !nearEmptySquareDetected) break;
  }

  // A piece listed by a cell it does not name is a leftover: it goes, and the cell counts as empty.
  for (int row = 0; row < maxRows; ++row)
    for (int col = 0; col < maxCols; ++col) {
      Square* s = GetSquare(col, row);
      Item* piece = s ? s->item.get() : nullptr;
      if (!piece || piece->square == s) continue;
      Square* named = piece->square.get();
      if (!named || named->item != piece) engine::Destroy(piece->gameObject());
      s->item = nullptr;
    }
  if (!thrivingBlockDestroyed) ThrivingSpread();
  thrivingBlockDestroyed = false;
  if (GameStatus == GameState::Playing && !ingredientFly) CheckWinLose();
  if (combo >= 3 && GameStatus == GameState::Playing && !gratzWords.empty()) {
    const auto pick = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(gratzWords.size())));
    if (GameObject* word = gratzWords[pick].get()) word->SetActive(true);
    combo = 0;
  }
  CheckItemsPositions();
  DragBlocked(false);
  if (GameStatus == GameState::Playing) AI::StartSearch();
}

void LevelManager::CheckIngredient() {
  for (Square* s : GetBottomRow())
    if (Item* piece = s->item.get(); piece && piece->currentType == ItemsTypes::INGREDIENT) destroyAnyway.emplace_back(piece);
}

void LevelManager::CheckItemsPositions() {
  for (Item* piece : GetItems())
    if (piece && piece->square) piece->transform().SetPosition(piece->square->transform().position() - Vec3(0, 0, kPieceDepth));
}

bool LevelManager::IsAllDestoyFinished() const {
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Item")) {
    const Item* piece = go->GetComponent<Item>();
    if (!piece || (piece->destroying && !piece->animationFinished)) return false;
  }
  return true;
}

bool Item::GetNearEmptySquares() {
  LevelManager* lm = LevelManager::THIS.get();
  Square* here = square.get();
  if (!lm || !here) return false;
  const int col = here->col, row = here->row;
  auto slideInto = [&](Square* target) {
    if (!target || !target->CanGoInto() || target->item || falling) return false;
    CheckNeedToFall(target);
    StartFalling();
    return true;
  };
  bool moved = false;
  // Down-right first (in the last column the clamped look-up is the cell below), then down-left.
  if (row < lm->maxRows - 1) moved = slideInto(lm->GetSquare(col + 1, row + 1, true));
  if (square && square->row < lm->maxRows - 1 && col - 1 >= 0 && slideInto(lm->GetSquare(col - 1, row + 1, true)))
    moved = true;
  return moved;
}
