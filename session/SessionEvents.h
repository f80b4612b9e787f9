#pragma once
// What the session and its match engine tell the level's flow above the interface, which answers
// each by opening its popup or banner, and the boost bar: the session names none of them.
#include "platform/engine/Signal.h"
#include "services/GameData.h"

struct SessionEvents {
  // The limit ran out with a goal open (PreFailed): the offer of more moves.
  engine::Signal<> OutOfMoves;
  // The offer was declined (GameOver): the failed popup.
  engine::Signal<> LevelLost;
  // The win is stored (Win): the level-complete popup.
  engine::Signal<> LevelWon;
  // The back key during play: the pause popup.
  engine::Signal<> PauseAsked;
  // The board has no move left and is reshuffled: the "No more matches" banner.
  engine::Signal<> NoMovesLeft;

  // What the boost bar shows. A boost became the active one: every other button locks.
  engine::Signal<BoostType> BoostActivated;
  // No boost is active any more (spent, put back or the level prepared): every button unlocks.
  engine::Signal<> BoostsReleased;
  // A level was prepared: the bar's first slot is +5 moves, or +30 s on a timed level (true).
  engine::Signal<bool> LimitKnown;
};
