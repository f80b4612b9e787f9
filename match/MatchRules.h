#pragma once
// What the match engine asks of the game session and tells it. The session implements this and
// hands it to the cascade and the swap input when it makes them, so match code never looks the
// session up.
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {
class GameObject;
}
class Item;

class MatchRules {
 public:
  virtual ~MatchRules() = default;

  // ---- where play stands ----
  // While set, a press starts no swap and the hint search waits.
  virtual bool DragBlocked() const = 0;
  virtual void DragBlocked(bool value) = 0;
  virtual bool IsPlaying() const = 0;
  // The completion sequence runs (remaining moves are being fired off).
  virtual bool InCompletion() const = 0;
  // No move is left: the reshuffle is about to begin (the flow above shows its banner).
  virtual void NoMovesLeft() = 0;
  // The board is being reshuffled; Begin/End enter and leave that state.
  virtual bool IsReshuffling() const = 0;
  virtual void BeginReshuffle() = 0;
  virtual void EndReshuffle() = 0;
  // Accepted swaps of this level; a shown hint is dropped when it changes.
  virtual int MovesMade() const = 0;

  // ---- the swap ----
  // The active boost makes the next swap free and accepted whatever it makes (the Hand boost).
  virtual bool SwapIsFree() const = 0;
  // A free swap was made: the boost is spent.
  virtual void SpendFreeSwap() = 0;
  // An accepted swap costs a move (on a move-limited level) and counts as the level's next move.
  virtual void CountMove() = 0;

  // ---- clearing ----
  // A piece is being cleared at `where`: it scores (with a floating number when showScore) and
  // counts for the goals.
  virtual void PieceCleared(engine::GameObject* piece, engine::Vec3 where, int colour, bool showScore) = 0;
  // The level is played against the clock (pieces may carry time bonuses).
  virtual bool IsTimed() const = 0;
  // A time bonus left its piece: during play it adds five seconds.
  virtual void TimeBonusCollected() = 0;
  // Per piece colour, the colour of its effects.
  virtual const std::vector<engine::Color>& EffectColours() const = 0;
  // Random plain pieces for a colour bomb fired during the completion sequence.
  virtual std::vector<Item*> GetRandomItems(int count) const = 0;

  // Plays a clip of the sound bank by its name (a random one of a list such as "destroy").
  virtual void PlaySound(std::string_view clip) = 0;

  // ---- refill and rest ----
  // No piece is falling (always so during the completion sequence).
  virtual bool IsAllItemsFallDown() const = 0;
  // A board was filled anew (the level-loaded event).
  virtual void BoardFilled() = 0;
  // The boosts chosen before the level go onto the freshly filled board.
  virtual void PlacePreBoosts() = 0;
  // The cascade came to rest after `rounds` rounds with lines: spread, decide, praise.
  virtual void BoardAtRest(int rounds) = 0;
};
