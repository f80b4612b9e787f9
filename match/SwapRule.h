#pragma once
// Whether a swap stands: the one rule the swap itself, the bot and the soak test judge by.
class Item;
class Square;

struct SwapJudgement {
  int runAtTo = 0;    // the run through the cell the dragged piece goes to
  int runAtFrom = 0;  // the run through the cell it leaves, where its partner goes
  // The runs, one more for a colour bomb with a partner it can take, one more for two special
  // pieces (none for two ingredients).
  int worth = 0;
  bool ingredient = false;  // one of the two is an ingredient

  // Worth something (a free swap always is); with an ingredient, a line of three at least.
  bool Stands(bool free) const {
    return !((worth <= 0 && runAtFrom <= 0 && !free) || (ingredient && worth + runAtFrom < 3));
  }
};

// The swap judged with its pieces already exchanged: `to` holds `dragged`, `from` its partner.
SwapJudgement JudgeExchanged(const Item& dragged, const Item& partner, Square& from, Square& to);
// Exchanges the pieces of two cells that both hold one, judges the swap, and puts them back.
SwapJudgement JudgeSwap(Square& from, Square& to);
