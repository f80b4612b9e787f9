/*
 * Turns the live level and the player's stock into one JSON object, and compares two such objects
 * field by field. SessionState reads everything through the global session and player singletons,
 * so it describes whatever they hold at the moment of the call. Differences takes a stored object
 * and a newer one and gives back the names of the top-level fields that disagree.
 */
#include "sim/SessionState.h"

#include "board/Square.h"
#include "progress/InitScript.h"
#include "session/PlainSession.h"
#include "session/LevelManager.h"
#include "sim/ScenarioRunner.h"

namespace quince::sim {

using engine::Json;

namespace {

// Entry i names the BoostType whose value is i, so this order has to follow the enum, and the loop
// bound of 8 in SessionState the table's length.
const char* const kBoostNames[] = {"ExtraMoves", "Packages", "Stripes", "ExtraTime",
                                   "Bomb",       "Colorful_bomb", "Hand", "Random_color"};
const char* const kTargetNames[] = {"SCORE", "COLLECT", "INGREDIENT", "BLOCKS"};

}  // namespace

Json SessionState() {
  Json r;
  LevelManager* lm = LevelManager::THIS.get();
  if (!lm) return r;
  r["state"] = GameStateName(lm->GameStatus);
  r["score"] = LevelManager::Score;
  r["stars"] = lm->stars;
  r["limitKind"] = lm->limitType == LIMIT::MOVES ? "MOVES" : "TIME";
  r["limit"] = lm->Limit;
  r["moves"] = lm->moveID;
  r["jellyLeft"] = lm->TargetBlocks();
  Json goals = Json::array();
  for (const auto& g : lm->targetObject)
    goals.push_back({{"type", kTargetNames[static_cast<int>(g.type)]},
                     {"color", g.color},
                     {"target", g.targetCount},
                     {"collected", g.countCollected},
                     {"done", g.Done()}});
  r["goals"] = goals;
  Json cells = Json::array(), pieces = Json::array();
  for (int row = 0; row < lm->maxRows; ++row) {
    std::string c, p;
    for (int col = 0; col < lm->maxCols; ++col) {
      const Square* sq = lm->board->GetSquare(col, row);
      // Counts the entries of the square's block list that hold something: three entries of which
      // one is null give 2.
      std::size_t layers = 0;
      if (sq)
        for (const auto& layer : sq->block) layers += static_cast<bool>(layer);
      // Each cell reads type/layers, parted by spaces. A square of type 1 with two layers followed
      // by a missing square gives "1/2 0/0".
      c += (col ? " " : "") + std::to_string(sq ? static_cast<int>(sq->type) : 0) + "/" + std::to_string(layers);
      p += (col ? " " : "") + PieceToken(sq ? sq->item.get() : nullptr);
    }
    cells.push_back(c);
    pieces.push_back(p);
  }
  r["board"] = {{"cells", cells}, {"pieces", pieces}};
  // Without the player's object the level's fields are still returned, and "player" is absent
  // rather than null.
  if (!InitScript::Instance) return r;
  Json boosts = Json::object();
  const PlayerProgress& progress = InitScript::Instance->progress();
  for (int i = 0; i < 8; ++i) boosts[kBoostNames[i]] = progress.BoostStock(static_cast<BoostType>(i));
  r["player"] = {{"lives", progress.lives()}, {"gems", progress.gems()}, {"boosts", boosts}};
  return r;
}

// Goes one way: fields found just in `result` are ignored, and an empty `expected` gives no
// differences. Values are compared whole, so one changed cell reports "board".
std::vector<std::string> Differences(const Json& expected, const Json& result) {
  std::vector<std::string> fields;
  for (const auto& [key, value] : expected.items())
    if (!result.contains(key) || result[key] != value) fields.push_back(key);
  return fields;
}

}  // namespace quince::sim
