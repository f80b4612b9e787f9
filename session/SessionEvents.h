#pragma once
// What the session and its match engine tell the level's flow above the interface, which answers
// each by opening its popup or banner: the session names none of them.
#include "session/GameStateEvents.h"

struct SessionEvents {
  // The limit ran out with a goal open (PreFailed): the offer of more moves.
  GameStateEvent OutOfMoves;
  // The offer was declined (GameOver): the failed popup.
  GameStateEvent LevelLost;
  // The win is stored (Win): the level-complete popup.
  GameStateEvent LevelWon;
  // The back key during play: the pause popup.
  GameStateEvent PauseAsked;
  // The board has no move left and is reshuffled: the "No more matches" banner.
  GameStateEvent NoMovesLeft;
};
