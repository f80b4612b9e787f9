/*
 * Fetches one level's leaderboard from the game server on a background thread and turns the JSON
 * reply into plain entries, leaving out those without a whole-number score.
 */
#include "platform/sdk/Leaderboard.h"

#include "platform/sdk/GameServer.h"

namespace sdk {
namespace {
using engine::Json;

std::vector<LeaderboardEntry> EntriesOf(const Json& list) {
  std::vector<LeaderboardEntry> out;
  if (!list.is_array()) return out;
  for (const Json& e : list) {
    // The default null value makes a missing score fail the same test as one of the wrong type, so
    // e["score"] below is read only when present.
    if (!e.is_object() || !e.value("score", Json()).is_number_integer()) continue;
    out.push_back({e.value("place", std::int64_t{0}), e.value("uid", ""), e.value("name", ""), e["score"].get<std::int64_t>()});
  }
  return out;
}
}  // namespace

engine::Task<LevelLeaderboard> FetchLevelLeaderboard(int level) {
  auto server = GameServer::Connection();
  if (!server || !server->RefreshToken())
    return engine::Task<LevelLeaderboard>::FromError("Nobody is signed in on the game server.");
  return engine::RunInBackground<LevelLeaderboard>([server, level] {
    ServerReply r = server->Call("GET", "/v1/levels/" + std::to_string(level) + "/scores", nullptr, true);
    // An exception thrown in the background job is how the returned task comes to fault.
    if (!r.ok()) throw std::runtime_error(r.ErrorMessage());
    LevelLeaderboard board;
    board.level = level;
    board.top = EntriesOf(r.body.value("top", Json()));
    board.friends = EntriesOf(r.body.value("friends", Json()));
    // A player without a score gets no entry, rather than one with 0.
    if (const Json me = r.body.value("me", Json()); me.is_object() && me.value("score", Json()).is_number_integer())
      board.me = LeaderboardEntry{me.value("place", std::int64_t{0}), server->Uid(), "", me["score"].get<std::int64_t>()};
    return board;
  });
}

}  // namespace sdk
