#include "session/MatchEngineCalls.h"

#include "board/Item.h"
#include "match/AI.h"
#include "session/LevelManager.h"

namespace match_calls {

void StartPossibleMoveSearch() { AI::StartSearch(); }
void NoMatches(LevelManager& lm) { lm.NoMatches(); }
void DestroyItem(Item& piece) { piece.DestroyItem(); }
void FindMatches(LevelManager& lm) { lm.FindMatches(); }
void FindMatchDelay(LevelManager& lm) { lm.StartCoroutine(lm.FindMatchDelay()); }
bool AnyMatches(LevelManager& lm) { return !lm.GetMatches(FindSeparating::NONE, 3).empty(); }
std::vector<Item*> GetItemsAround(LevelManager& lm, Square& square) { return lm.GetItemsAround(&square); }

}  // namespace match_calls
