#include "session/MatchEngineCalls.h"

#include "session/LevelManager.h"

// Until the match engine is in the tree these forward to nothing: no search, no clearing, no cascade.
namespace match_calls {

void StartPossibleMoveSearch() {}
void NoMatches(LevelManager&) {}
void DestroyItem(Item&) {}
void FindMatches(LevelManager& lm) { lm.DragBlocked(false); }
void FindMatchDelay(LevelManager& lm) { lm.DragBlocked(false); }
bool AnyMatches(LevelManager&) { return false; }
std::vector<Item*> GetItemsAround(LevelManager&, Square&) { return {}; }

}  // namespace match_calls
