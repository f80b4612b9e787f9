#include "match/SwapInput.h"

#include <cmath>

#include "board/Board.h"
#include "board/Item.h"
#include "board/Square.h"
#include "match/AI.h"
#include "match/MatchSound.h"
#include "match/Clearing.h"
#include "match/SwapRule.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"

using engine::Vec3;

namespace {
constexpr float kSwapSpeed = 5.0f;   // the slide takes 1 / 5 of a second
constexpr float kMovedDepth = 0.3f;  // the dragged piece passes in front of its partner

bool Striped(ItemsTypes t) { return t == ItemsTypes::VERTICAL_STRIPPED || t == ItemsTypes::HORIZONTAL_STRIPPED; }

Vec3 PointerWorld() {
  engine::Camera* cam = engine::Camera::main();
  return cam ? cam->ScreenToWorldPoint(Vec3(engine::Input::mousePosition())) : Vec3();
}

// The neighbour on the side the pointer went: along the axis it went farther on (world y is up,
// rows grow downward); none when it went exactly diagonally.
Square* NeighbourToward(const Square& here, Vec3 travel) {
  if (std::abs(travel.x) > std::abs(travel.y)) return travel.x < 0 ? here.GetNeighborLeft() : here.GetNeighborRight();
  if (std::abs(travel.x) < std::abs(travel.y)) return travel.y < 0 ? here.GetNeighborBottom() : here.GetNeighborTop();
  return nullptr;
}

// A run of four made by a swap leaves a striped piece whose stripes follow the swap's direction.
void MarkStriped(Item& piece, Vec3 swapDirection) {
  piece.moveDirection = {swapDirection.x, swapDirection.y};
  piece.nextType = std::abs(swapDirection.x) > std::abs(swapDirection.y) ? ItemsTypes::HORIZONTAL_STRIPPED
                                                                          : ItemsTypes::VERTICAL_STRIPPED;
}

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

void SwapInput::Press(Item* piece) {
  held_ = piece;
  pressWorld_ = PointerWorld();
}

void SwapInput::Release(const Item* under) {
  if (under && held_ == under) held_ = nullptr;
}

void SwapInput::LetGo() {
  held_ = nullptr;
  partner_ = nullptr;
  swapping_ = false;
}

void SwapInput::Update() {
  Item* piece = held_.get();
  if (!piece || swapping_) return;
  Vec3 travel = PointerWorld() - pressWorld_;
  travel.z = 0;
  Drag(piece, travel);
}

void SwapInput::Drag(Item* piece, Vec3 travel) {
  held_ = piece;
  if (!piece || travel.Magnitude() <= kDragThreshold) return;
  Square* from = piece->square.get();
  Square* to = from ? NeighbourToward(*from, travel) : nullptr;
  Item* partner = to ? to->item.get() : nullptr;
  if (!partner || to->type == SquareTypes::WIREBLOCK || !rules || !cascade) {
    LetGo();
    return;
  }
  partner_ = partner;
  swapping_ = true;
  // The routine belongs to the dragged piece: it ends with it.
  piece->StartCoroutine(SwapRoutine(piece, partner, from, to));
}

engine::Routine SwapInput::SwapRoutine(engine::Ref<Item> dragged, engine::Ref<Item> partner, engine::Ref<Square> from,
                                       engine::Ref<Square> to) {
  const engine::Ref<SwapInput> self = this;
  auto gone = [&] { return !self || !rules || !cascade; };
  rules->DragBlocked(true);
  // The pieces change cells logically first, so the run search sees the board after the swap.
  to->item = dragged;
  from->item = partner;
  const SwapJudgement judged = JudgeExchanged(*dragged, *partner, *from, *to);
  const int runAtTo = judged.runAtTo, runAtFrom = judged.runAtFrom, worth = judged.worth;
  // The dragged piece made the longer run (so it is the one that becomes special).
  const bool draggedMadeTheRun = runAtTo > 3 && runAtFrom < 4;
  const bool draggedIngredient = dragged->currentType == ItemsTypes::INGREDIENT;
  const bool partnerIngredient = partner->currentType == ItemsTypes::INGREDIENT;
  const bool draggedBomb = dragged->currentType == ItemsTypes::BOMB;
  const bool partnerBomb = partner->currentType == ItemsTypes::BOMB;

  const Vec3 start = dragged->transform().position();
  const Vec3 target = to->transform().position();
  co_await Slide(dragged, start, target - Vec3(0, 0, kMovedDepth), partner, target - Vec3(0, 0, kPieceDepth), start);
  if (gone()) co_return;

  const bool free = rules->SwapIsFree();
  if (!judged.Stands(free) || !partner || !from || !to) {
    if (to && to->item == dragged) to->item = partner;
    if (from && from->item == partner) from->item = dragged;
    match_sound::Play(rules, "wrongMatch");
    co_await Slide(dragged, target - Vec3(0, 0, kMovedDepth), start, partner, start, target - Vec3(0, 0, kPieceDepth));
    if (gone()) co_return;
    rules->DragBlocked(false);
    cascade->StartHintSearch();
    LetGo();
    co_return;
  }

  if (!free)
    rules->CountMove();
  else
    rules->SpendFreeSwap();
  partner->square = from;
  dragged->square = to;
  cascade->NoteSwap(dragged.get(), partner.get());

  // A swap's direction decides the stripes, whatever the direction of the run.
  const Vec3 swapDirection = start - target;
  if (runAtTo == 4 || runAtFrom == 4) {
    if (draggedMadeTheRun) {
      MarkStriped(*dragged, swapDirection);
    } else {
      cascade->NoteSwap(partner.get(), dragged.get());
      MarkStriped(*partner, swapDirection);
      if (runAtTo == 4) MarkStriped(*dragged, swapDirection);
    }
  }
  if (worth >= 5) {
    if (draggedMadeTheRun && runAtTo >= 5) dragged->nextType = ItemsTypes::BOMB;
    if (!draggedMadeTheRun && runAtFrom >= 5) {
      cascade->NoteSwap(partner.get(), dragged.get());
      partner->nextType = ItemsTypes::BOMB;
      if (runAtTo >= 5) dragged->nextType = ItemsTypes::BOMB;
    }
  }

  // Special pieces swapped together fire their combined effects.
  Item* d = dragged.get();
  if (!draggedIngredient) {
    if (!partnerIngredient) {
      match_clearing::CheckChocoBomb(*d, d, partner.get());
      if (!(draggedBomb && partnerBomb)) match_clearing::CheckChocoBomb(*d, partner.get(), d);
    }
    if (partner && Striped(d->currentType) && Striped(partner->currentType)) {
      partner->nextType = partner->currentType = partner->debugType = ItemsTypes::NONE;
      match_clearing::DestroyLine(*d, Line::Row);
      match_clearing::DestroyLine(*d, Line::Column);
    }
  }
  match_clearing::CheckPackageAndStripped(d, partner.get());
  match_clearing::CheckPackageAndStripped(partner.get(), d);
  match_clearing::CheckPackageAndPackage(d, partner.get());
  match_clearing::CheckPackageAndPackage(partner.get(), d);

  // Two colour bombs sweep the board themselves and start the cascade when done.
  if (!(draggedBomb && partnerBomb)) cascade->Start();
  LetGo();
}
