#pragma once
// What the session and its match engine tell the level's flow above the interface, which answers
// each by opening its popup or banner: the session names none of them.
#include "platform/engine/Signal.h"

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
};
