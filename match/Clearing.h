#pragma once
// Clearing a piece, and the effects of special pieces and of special pieces swapped together.
// A clearing runs as a routine on the piece itself, so it ends with the piece; what it reports
// goes to the cascade of the piece's board (none once the session is gone).
#include <string>

#include "board/Board.h"
#include "platform/engine/Routine.h"

class Item;

namespace match_clearing {

// The piece leaves its cell at once and plays its clearing (with a floating score when showScore,
// and the replace effect when explEffect); a special piece fires its effect at the end.
void DestroyItem(Item& piece, bool showScore = false, const std::string& anim_name = "", bool explEffect = false);
engine::Routine DestroyCor(Item& piece, bool showScore, std::string anim_name, bool explEffect);
// Removed without a clear (for a reshuffle): it shrinks and fades.
void SmoothDestroy(Item& piece);
engine::Routine SmoothDestroyCor(Item& piece);
// A striped piece's effect: clears its row or its column.
void DestroyLine(Item& piece, Line line);
// A package's effect: clears the 3 × 3 block around it, then the package itself.
void DestroyPackage(Item& piece);
// A colour bomb's effect: every piece of colour p.
void DestroyColor(Item& bomb, int p);
// Special pieces swapped together, item1 the colour bomb / striped piece / package that fires. `at`
// is the piece whose column a double colour bomb sweeps from.
void CheckChocoBomb(Item& at, Item* item1, Item* item2);
void CheckPackageAndStripped(Item* item1, Item* item2);
void CheckPackageAndPackage(Item* item1, Item* item2);

}  // namespace match_clearing
