#pragma once
// The run search around a cell: what a swap is judged by, and what the board search is made of
// (Cascade::GetMatches).
#include <vector>

#include "levels/LevelTypes.h"

class Item;
class Square;

namespace match_search {

// Adds to `counted` the unbroken line of pieces of colour c through the cell: along the row for
// HORIZONTAL, the column for VERTICAL, the cell alone for NONE.
std::vector<Item*>& FindMoreMatches(const Square& square, int c, std::vector<Item*>& counted, FindSeparating separating,
                                    std::vector<Item*>* global = nullptr);
// The column run through the cell if it has at least `matches` pieces, else the row run if that
// has, else nothing.
std::vector<Item*> FindMatchesAround(const Square& square, FindSeparating separating = FindSeparating::NONE,
                                     int matches = 3, std::vector<Item*>* global = nullptr);

}  // namespace match_search
