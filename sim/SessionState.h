#pragma once
// Where the live level stands, as the scenario result gives it: the session's state, score, stars,
// limit, moves, jelly, goals, the board's cells and pieces, and the player's stock. A recording
// of a window session ends with it, and its replay is compared with it.
#include "platform/engine/Json.h"

namespace quince::sim {

// Null fields when no session lives.
engine::Json SessionState();

// The fields of `expected` whose value differs in `result` (in the order of `expected`).
std::vector<std::string> Differences(const engine::Json& expected, const engine::Json& result);

}  // namespace quince::sim
