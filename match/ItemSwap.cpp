// Dragging a piece onto a neighbour: the swap, its judgement, move accounting and the pending special
// kinds of runs of four and five.
#include <cmath>

#include "board/Item.h"
#include "board/Square.h"
#include "match/AI.h"
#include "match/MatchSound.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "session/LevelManager.h"

using engine::Vec3;

namespace {
constexpr float kDragThreshold = 0.1f;  // world units the pointer must travel before a swap
constexpr float kSwapSpeed = 5.0f;      // the slide takes 1 / 5 of a second
constexpr float kMovedDepth = 0.3f;     // the dragged piece passes in front of its partner

bool Striped(ItemsTypes t) { return t == ItemsTypes::VERTICAL_STRIPPED || t == ItemsTypes::HORIZONTAL_STRIPPED; }

// Slides both pieces for 0.2 seconds: `moved` from `from` to `to`, `other` the opposite way.
engine::Routine Slide(engine::Ref<Item> moved, Vec3 from, Vec3 to, engine::Ref<Item> other, Vec3 otherFrom, Vec3 otherTo) {
  const double start = engine::Time::time();
  for (;;) {
    const float t = static_cast<float>(engine::Time::time() - start) * kSwapSpeed;
    if (moved) moved->transform().SetPosition(Vec3::Lerp(from, to, t));
    if (other) other->transform().SetPosition(Vec3::Lerp(otherFrom, otherTo, t));
    if (t >= 1) break;
    co_await engine::WaitForFixedUpdate();
  }
}
}  // namespace

void Item::ResetDrag() {
  dragThis = false;
  switchDirection = {};
  neighborSquare = nullptr;
  switchItem = nullptr;
}

Vec3 Item::GetMousePosition() const {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return {};
  Vec3 p = cam->ScreenToWorldPoint(Vec3(engine::Input::mousePosition()));
  p.z = 0;
  return p;
}

void Item::UpdateDrag() {
  if (!dragThis) return;
  deltaPos = mousePos - GetMousePosition();
  deltaPos.z = 0;
  if (switchDirection == Vec3{}) SwitchDirection(deltaPos);
}

void Item::SwitchDirection(Vec3 delta) {
  deltaPos = delta;
  if (delta.Magnitude() <= kDragThreshold) return;
  // deltaPos points against the drag: x > 0 is a drag to the left.
  if (std::abs(delta.x) > std::abs(delta.y)) {
    switchDirection.x = delta.x > 0 ? 1.0f : -1.0f;
  } else if (std::abs(delta.x) < std::abs(delta.y)) {
    switchDirection.y = delta.y > 0 ? 1.0f : -1.0f;
  }
  if (Square* here = square.get()) {
    if (switchDirection.x > 0)
      neighborSquare = here->GetNeighborLeft();
    else if (switchDirection.x < 0)
      neighborSquare = here->GetNeighborRight();
    else if (switchDirection.y > 0)
      neighborSquare = here->GetNeighborBottom();
    else if (switchDirection.y < 0)
      neighborSquare = here->GetNeighborTop();
  }
  if (neighborSquare) switchItem = neighborSquare->item;
  if (switchItem && neighborSquare && neighborSquare->type != SquareTypes::WIREBLOCK)
    StartCoroutine(Switching());
  else
    ResetDrag();
}

void Item::SetStrippedExtra(Vec3 dir) {
  moveDirection = {dir.x, dir.y};
  nextType = std::abs(dir.x) > std::abs(dir.y) ? ItemsTypes::HORIZONTAL_STRIPPED : ItemsTypes::VERTICAL_STRIPPED;
}

engine::Routine Item::Switching() {
  engine::Ref<LevelManager> session = LevelManager::THIS;
  LevelManager* lm = session.get();
  engine::Ref<Item> D = this;
  engine::Ref<Item> P = switchItem;
  engine::Ref<Square> A = square;
  engine::Ref<Square> B = neighborSquare;
  if (switchDirection == Vec3{} || !B || !A || !P || !lm) {
    ResetDrag();
    co_return;
  }
  lm->DragBlocked(true);
  // The pieces change cells logically first, so the run search sees the board after the swap.
  B->item = D;
  A->item = P;
  const int r1 = static_cast<int>(B->FindMatchesAround(FindSeparating::NONE, 3).size());
  const int r2 = static_cast<int>(A->FindMatchesAround(FindSeparating::NONE, 3).size());
  const bool thisItemHaveMatch = r1 > 3 && r2 < 4;
  const bool dIngredient = currentType == ItemsTypes::INGREDIENT;
  const bool pIngredient = P->currentType == ItemsTypes::INGREDIENT;
  const bool dBomb = currentType == ItemsTypes::BOMB;
  const bool pBomb = P->currentType == ItemsTypes::BOMB;
  int m = r1 + r2;
  if ((dBomb && !pIngredient) || (pBomb && !dIngredient)) ++m;
  if (currentType != ItemsTypes::NONE && P->currentType != ItemsTypes::NONE) m = dIngredient && pIngredient ? 0 : m + 1;

  const Vec3 p0 = transform().position();
  const Vec3 b = B->transform().position();
  co_await Slide(D, p0, b - Vec3(0, 0, kMovedDepth), P, b - Vec3(0, 0, kPieceDepth), p0);
  lm = session.get();
  if (!lm) co_return;

  const bool hand = lm->ActiveBoostType() == BoostType::Hand;
  const bool rejected = (m <= 0 && r2 <= 0 && !hand) || ((dIngredient || pIngredient) && m + r2 < 3);
  if (rejected || !P || !A || !B) {
    if (B && B->item == D) B->item = P;
    if (A && A->item == P) A->item = D;
    match_sound::Play(&SoundBase::wrongMatch, "wrongMatch");
    co_await Slide(D, b - Vec3(0, 0, kMovedDepth), p0, P, p0, b - Vec3(0, 0, kPieceDepth));
    lm = session.get();
    if (!lm) co_return;
    lm->DragBlocked(false);
    AI::StartSearch();
    ResetDrag();
    co_return;
  }

  if (!hand) {
    if (lm->limitType == LIMIT::MOVES) --lm->Limit;
    ++lm->moveID;
  } else {
    lm->ActivatedBoost(nullptr);  // the Hand boost is spent on this swap
  }
  P->square = A;
  square = B;
  lm->lastDraggedItem = D;
  lm->lastSwitchedItem = P;

  // A swap's direction decides the stripes, whatever the direction of the run.
  const Vec3 swapDirection = p0 - b;
  if (r1 == 4 || r2 == 4) {
    if (thisItemHaveMatch) {
      SetStrippedExtra(swapDirection);
    } else {
      lm->lastDraggedItem = P;
      lm->lastSwitchedItem = D;
      P->SetStrippedExtra(swapDirection);
      if (r1 == 4) SetStrippedExtra(swapDirection);
    }
  }
  if (m >= 5) {
    if (thisItemHaveMatch && r1 >= 5) nextType = ItemsTypes::BOMB;
    if (!thisItemHaveMatch && r2 >= 5) {
      lm->lastDraggedItem = P;
      lm->lastSwitchedItem = D;
      P->nextType = ItemsTypes::BOMB;
      if (r1 >= 5) nextType = ItemsTypes::BOMB;
    }
  }

  if (!dIngredient) {
    if (!pIngredient) {
      CheckChocoBomb(D.get(), P.get());
      if (!(dBomb && pBomb)) CheckChocoBomb(P.get(), D.get());
    }
    if (P && Striped(currentType) && Striped(P->currentType)) {
      P->nextType = P->currentType = P->debugType = ItemsTypes::NONE;
      DestroyLine(Line::Row);
      DestroyLine(Line::Column);
    }
  }
  CheckPackageAndStripped(D.get(), P.get());
  CheckPackageAndStripped(P.get(), D.get());
  CheckPackageAndPackage(D.get(), P.get());
  CheckPackageAndPackage(P.get(), D.get());

  // Two colour bombs sweep the board themselves and start the cascade when done.
  if (!(dBomb && pBomb)) lm->FindMatches();
  ResetDrag();
}
