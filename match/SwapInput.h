#pragma once
// The player's swap, from the pointer to the board: a press holds a piece, a drag past the
// threshold picks the neighbour in that direction, and the swap routine exchanges the two, judges
// the swap (a line, two special pieces, a colour bomb, a free swap) and either spends the move and
// starts the cascade or slides the pieces back. Pieces never read the pointer themselves.
#include "match/Cascade.h"
#include "match/MatchRules.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

class Item;
class Square;

class SwapInput : public engine::Behaviour {
 public:
  // Given by the session that owns this component: what it reports to, and the cascade an
  // accepted swap starts.
  MatchRules* rules = nullptr;
  Cascade* cascade = nullptr;

  // World units the pointer must travel before a swap.
  static constexpr float kDragThreshold = 0.1f;

  // A press on `piece` at the pointer's world position holds it.
  void Press(Item* piece);
  // The pointer went up over `under`: a piece still held there is let go.
  void Release(const Item* under);
  // The held piece (pressed, not yet swapped or let go), or null.
  Item* Held() const { return held_.get(); }
  // The partner of the swap under way, or null.
  Item* Partner() const { return partner_.get(); }

  // The pointer holding `piece` has travelled `travel` (world units) since the press: past the
  // threshold it swaps the piece with its neighbour on that side, unless that neighbour is caged.
  void Drag(Item* piece, engine::Vec3 travel);

  // Follows the pointer while a piece is held.
  void Update() override;

 private:
  engine::Routine SwapRoutine(engine::Ref<Item> dragged, engine::Ref<Item> partner, engine::Ref<Square> from,
                              engine::Ref<Square> to);
  void LetGo();

  engine::Ref<Item> held_;
  engine::Ref<Item> partner_;
  engine::Vec3 pressWorld_;
  bool swapping_ = false;
};
