#pragma once
// The match engine's operations that the session, its completion sequence and its boosts call:
// one place that forwards to them.
#include <vector>

class Item;
class Square;
class LevelManager;

namespace match_calls {

// The possible-move search of the hint finder (it ends by itself when the state is not Playing).
void StartPossibleMoveSearch(LevelManager& lm);
// The no-move reshuffle.
void NoMatches(LevelManager& lm);
// Starts clearing a piece: no score popup, no animation name, no explosion effect.
void DestroyItem(Item& piece);
// Starts the cascade now, or after 0.2 seconds.
void FindMatches(LevelManager& lm);
void FindMatchDelay(LevelManager& lm);
// A run of three or more is on the board.
bool AnyMatches(LevelManager& lm);
// The pieces of the 3 × 3 block around the cell (clamped at the edges; empty cells give none).
std::vector<Item*> GetItemsAround(LevelManager& lm, Square& square);

}  // namespace match_calls
