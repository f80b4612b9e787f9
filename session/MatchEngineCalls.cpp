/*
 * Forwards each call to the session's cascade, the clearing code or LevelManager and keeps no
 * state of its own; the calls that go through `lm.cascade` need it to be set beforehand.
 */
#include "session/MatchEngineCalls.h"

#include "board/Item.h"
#include "match/AI.h"
#include "match/Clearing.h"
#include "session/LevelManager.h"

namespace match_calls {

void StartPossibleMoveSearch(LevelManager& lm) { lm.cascade->StartHintSearch(); }
void NoMatches(LevelManager& lm) { lm.cascade->NoMatches(); }
void DestroyItem(Item& piece) { match_clearing::DestroyItem(piece); }
void FindMatches(LevelManager& lm) { lm.cascade->Start(); }
void FindMatchDelay(LevelManager& lm) { lm.cascade->StartAfterDelay(); }
bool AnyMatches(LevelManager& lm) { return !lm.cascade->GetMatches(FindSeparating::NONE, 3).empty(); }
std::vector<Item*> GetItemsAround(LevelManager& lm, Square& square) { return lm.GetItemsAround(&square); }

}  // namespace match_calls
