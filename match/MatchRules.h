#pragma once
// What the match engine asks of the game session and tells it. The session implements this and
// hands it to the swap input and the cascade when it makes them, so match code never looks the
// session up.

class Item;

class MatchRules {
 public:
  virtual ~MatchRules() = default;

  // While set, a press starts no swap and the hint search waits.
  virtual bool DragBlocked() const = 0;
  virtual void DragBlocked(bool value) = 0;

  // The active boost makes the next swap free and accepted whatever it makes (the Hand boost).
  virtual bool SwapIsFree() const = 0;
  // A free swap was made: the boost is spent.
  virtual void SpendFreeSwap() = 0;
  // An accepted swap costs a move (on a move-limited level) and counts as the level's next move.
  virtual void CountMove() = 0;
  // The pieces of the accepted swap: `dragged` is the one whose special piece is placed first.
  virtual void NoteSwap(Item* dragged, Item* partner) = 0;
  // Starts the cascade on the board as it stands.
  virtual void StartCascade() = 0;
};
