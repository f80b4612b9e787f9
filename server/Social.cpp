// Leaderboards per level, friends (a request until both have asked), the shared feed and the
// players' pictures.
#include <algorithm>

#include "platform/sdk/AccountForm.h"
#include "platform/sdk/Auth.h"
#include "platform/sdk/Secrets.h"
#include "server/Service.h"

namespace server {
using engine::Json;

namespace {

// Counts the rows a player has asked for, answered or not, so open requests fill the list too.
constexpr int kMaxFriends = 500;
constexpr int kFeedLength = 50;
// In bytes, for each field by itself: the seven fields Share keeps come to 7168 bytes at most
// before they are written as JSON.
constexpr std::size_t kMaxPostField = 1024;

// Answers with the general Failure code; SubmitScore throws its own ApiError where the game has to
// see TooManyRequests.
[[noreturn]] void Refuse(int status, std::string message) {
  throw ApiError{status, static_cast<int>(sdk::AuthError::Failure), std::move(message)};
}

// Mutual requests are friends.
constexpr const char* kFriendsOf =
    "SELECT f.friend_uid FROM friends f JOIN friends b ON b.uid = f.friend_uid AND b.friend_uid = f.uid "
    "WHERE f.uid = $1";

// A board's rows: best first, the earlier of two equal scores first (the order of the scores_top index).
constexpr const char* kBoardOrder = "ORDER BY s.score DESC, s.at ASC, s.uid ASC";
// Reads the uid of the row aliased s, so a query that uses it must call its scores table s. It
// gives NULL when the account is gone, which NameOf turns into the stand-by name.
constexpr const char* kNameOf = "(SELECT a.display_name FROM accounts a WHERE a.uid = s.uid)";

// A NULL and an empty name are treated alike, so each entry has something to show.
std::string NameOf(const std::optional<std::string>& displayName) {
  return displayName && !displayName->empty() ? *displayName : "Player";
}

// The map level a record has reached: the one after the highest level with stars.
int ReachedLevel(const std::string& recordText) {
  auto j = engine::ParseJson(recordText);
  int reached = 1;
  // A record that does not parse, or has no list of stars, counts as a player on the first level
  // instead of failing the whole friends list.
  if (!j || !j->contains("ULevelStars") || !(*j)["ULevelStars"].is_array()) return reached;
  // The list need not be in order, since the highest level wins: stars on levels 1, 2 and 5 give
  // 6. An entry without stars counts as 0 and is passed over.
  for (const Json& e : (*j)["ULevelStars"])
    if (e.is_object() && e.value("stars", 0) > 0) reached = std::max(reached, e.value("levelNo", 0) + 1);
  return reached;
}

// Expects the columns uid, name, score in that order, with the rows already sorted. The place is
// the row's position counted from firstPlace, so equal scores get successive places here.
Json Entries(const Rows& r, std::int64_t firstPlace) {
  Json out = Json::array();
  for (std::size_t i = 0; i < r.rows.size(); ++i)
    out.push_back({{"place", firstPlace + static_cast<std::int64_t>(i)},
                   {"uid", r.Text(i, 0)},
                   {"name", NameOf(r.rows[i][1])},
                   {"score", r.Int(i, 2)}});
  return out;
}

}  // namespace

void Service::UpsertBests(Connection& c, const std::string& uid, const std::vector<std::pair<int, std::int64_t>>& bests) {
  // At most 16 rows a statement, so a connection keeps at most 16 forms of it prepared.
  constexpr std::size_t kRows = 16;
  // Taken once, so all the scores of one call carry the same time.
  const std::int64_t now = Now();
  // Forty bests go out as 16, 16 and 8 rows; an empty list runs no statement at all.
  for (std::size_t from = 0; from < bests.size(); from += kRows) {
    const std::size_t n = std::min(kRows, bests.size() - from);
    std::string sql = "INSERT INTO scores (level, uid, score, at) VALUES ";
    std::vector<Value> values;
    for (std::size_t i = 0; i < n; ++i) {
      // The numbering follows the values gathered so far, four a row: the first row takes $1 to
      // $4, the second $5 to $8. It has to be read before this row's values are appended.
      const std::string at = std::to_string(values.size() + 1);
      sql += (i ? ", ($" : "($") + at + ", $" + std::to_string(values.size() + 2) + ", $" +
             std::to_string(values.size() + 3) + ", $" + std::to_string(values.size() + 4) + ")";
      values.insert(values.end(), {static_cast<std::int64_t>(bests[from + i].first), uid, bests[from + i].second, now});
    }
    // Only a strictly higher score replaces the stored one. An equal score keeps its earlier time,
    // and with it its rank among equals on the board.
    c.Run(sql + " ON CONFLICT (level, uid) DO UPDATE SET score = excluded.score, at = excluded.at "
                "WHERE excluded.score > scores.score",
          values);
  }
}

// A window's counter: the first submission of a window opens it, each one counts up to one past
// the limit (so a refused one is told apart from the last allowed).
constexpr const char* kCountSubmission =
    "INSERT INTO limits (key, start, n) VALUES ($1, $2, 1) ON CONFLICT (key) DO UPDATE SET "
    "n = CASE WHEN limits.start <= $3 THEN 1 WHEN limits.n > $4 THEN limits.n ELSE limits.n + 1 END, "
    "start = CASE WHEN limits.start <= $3 THEN excluded.start ELSE limits.start END RETURNING n";

// Counts the submission against the player's limit, raises their best if the score is higher, and
// answers the best that now stands. Level and score are checked first, so a submission out of
// range uses up none of the limit.
Json Service::SubmitScore(const Caller& who, int level, std::int64_t score) {
  if (level < 1 || level > settings_.levels) Refuse(404, "There is no level " + std::to_string(level) + ".");
  if (score < 0 || score > kMaxScore) Refuse(400, "The score is out of range.");
  const std::int64_t now = Now(), lv = level, max = settings_.maxScoreSubmits;
  const std::string key = "score:" + who.uid;
  // Shared by both engines. With a limit of 30 the thirtieth submission counts 30 and passes; the
  // next counts 31 and is refused, and the counter stays at 31 until the window is over.
  const auto answer = [&](std::int64_t count, const std::optional<std::string>& best) {
    if (count > max) throw ApiError{429, static_cast<int>(sdk::AuthError::TooManyRequests),
                                    "Too many scores at once; try again in a minute."};
    // The best comes as the column's text, hence the conversion. When the query found none, the
    // submitted score stands in.
    return Json{{"level", level}, {"best", best ? std::stoll(*best) : score}};
  };
  if (db_->Kind() == "postgresql") {
    // One statement, so one round trip and one commit: the count, the raise, and the best as it
    // now stands (the raised score, or the stored one the statement's snapshot sees).
    Rows r = db_->With([&](Connection& c) {
      // The raise selects from the count's result, so a count past the limit leaves it no row to
      // insert. The raise returns a row only when it wrote one; otherwise COALESCE falls back to
      // the stored best. The window is 60 seconds, so a counter started at or before now - 60
      // begins again at 1.
      return c.Run(std::string("WITH lim AS (") + kCountSubmission +
                       "), up AS (INSERT INTO scores (level, uid, score, at) "
                       "SELECT $5::integer, $6::text, $7::bigint, $2::bigint FROM lim WHERE lim.n <= $4 "
                       "ON CONFLICT (level, uid) DO UPDATE SET score = excluded.score, at = excluded.at "
                       "WHERE excluded.score > scores.score RETURNING score) "
                       "SELECT (SELECT n FROM lim), COALESCE((SELECT score FROM up), "
                       "(SELECT score FROM scores WHERE level = $5 AND uid = $6))",
                   {key, now, now - 60, max, lv, who.uid, score});
    });
    if (r.Int(0, 0) <= max) boards_.Wrote(level, who.uid, score);  // once written: a read from now on sees it
    return answer(r.Int(0, 0), r.rows.at(0).at(1));
  }
  // SQLite runs in this process: the same steps, in one transaction.
  Json out = db_->Transaction([&](Connection& c) {
    const std::int64_t count = c.Run(kCountSubmission, {key, now, now - 60, max}).Int(0, 0);
    // Throws the refusal before the score is touched.
    if (count > max) return answer(count, std::nullopt);
    UpsertBests(c, who.uid, {{level, score}});
    // Read back because the upsert leaves a higher stored score alone: with 900 stored, submitting
    // 700 answers 900. The upsert has just made sure that the row exists.
    return answer(count, c.Run("SELECT score FROM scores WHERE level = $1 AND uid = $2", {lv, who.uid}).rows.at(0).at(0));
  });
  // Comes after the transaction has returned, so a board read again from here on finds the new
  // score. A refused submission throws above and does not reach it.
  boards_.Wrote(level, who.uid, score);
  return out;
}

std::string Service::Scores(const Caller& who, int level) {
  if (level < 1 || level > settings_.levels) Refuse(404, "There is no level " + std::to_string(level) + ".");
  const std::int64_t lv = level;
  // Each part reads by index only what it shows: the player's row and the count above it, the first
  // hundred in the index's own order, the friends' rows by their keys; each name by its key.
  return db_->With([&](Connection& c) {
    // Stays null, and is answered as null, when the player has no score on this level.
    Json mine = nullptr;
    Rows r = c.Run("SELECT s.score, (SELECT count(*) FROM scores o WHERE o.level = s.level AND o.score > s.score) "
                   "FROM scores s WHERE s.level = $1 AND s.uid = $2",
                   {lv, who.uid});
    // The place is one more than the number of strictly higher scores, so equal scores share it:
    // 900, 900 and 800 give places 1, 1 and 3.
    if (!r.empty()) mine = {{"place", r.Int(0, 1) + 1}, {"score", r.Int(0, 0)}};
    // Looked up before the query below, so the generation handed to Keep is from before the rows
    // were read. Asking for it after the query would hide a write that came in between.
    BoardCache::Look kept = boards_.Find(level);
    if (!kept.top) {
      const Json top = Entries(c.Run(std::string("SELECT s.uid, ") + kNameOf + ", s.score FROM scores s WHERE s.level = $1 " +
                                         kBoardOrder + " LIMIT $2",
                                     {lv, static_cast<std::int64_t>(BoardCache::kRows)}),
                               1);
      boards_.Keep(level, kept.generation, top);
      kept.top = engine::DumpCompact(top);
    }
    // The player is added to their own friends' board. UNION ALL removes no duplicates, and none
    // arise, because AddFriend refuses a player's own uid. The friends query uses $1 for the
    // player, so the level has to be $2.
    const Json friends = Entries(c.Run(std::string("SELECT s.uid, ") + kNameOf + ", s.score FROM (SELECT $1 AS uid UNION ALL " +
                                           kFriendsOf + ") i JOIN scores s ON s.level = $2 AND s.uid = i.uid " + kBoardOrder,
                                       {who.uid, lv}),
                                 1);
    // The kept top goes into the answer as the text it is.
    return "{\"level\":" + std::to_string(level) + ",\"me\":" + engine::DumpCompact(mine) + ",\"top\":" + *kept.top +
           ",\"friends\":" + engine::DumpCompact(friends) + "}";
  });
}

std::vector<std::string> Service::FriendIds(Connection& c, const std::string& uid) {
  std::vector<std::string> ids;
  Rows r = c.Run(kFriendsOf, {uid});
  for (std::size_t i = 0; i < r.rows.size(); ++i) ids.push_back(r.Text(i, 0));
  return ids;
}

// Stores one direction of the friendship. The two are friends once the other direction exists as
// well, so the same call both sends a request and accepts one. Asking again changes nothing.
Json Service::AddFriend(const Caller& who, const std::string& friendUid) {
  if (friendUid == who.uid) Refuse(400, "A player cannot be their own friend.");
  return db_->Transaction([&](Connection& c) {
    if (c.Run("SELECT uid FROM accounts WHERE uid = $1", {friendUid}).empty()) Refuse(404, "No such player.");
    // Checked before the insert: the 500th row is still accepted, the next request refused.
    if (c.Run("SELECT count(*) FROM friends WHERE uid = $1", {who.uid}).Int(0, 0) >= kMaxFriends)
      Refuse(400, "The friends list is full.");
    c.Run("INSERT INTO friends (uid, friend_uid) VALUES ($1, $2) ON CONFLICT (uid, friend_uid) DO NOTHING",
          {who.uid, friendUid});
    // Looks for the row the other way round. When A asks B this is false; when B then asks A, A's
    // row is found and the answer is true.
    const bool mutual =
        !c.Run("SELECT uid FROM friends WHERE uid = $1 AND friend_uid = $2", {friendUid, who.uid}).empty();
    return Json{{"uid", friendUid}, {"friends", mutual}};
  });
}

// Looks the address up in the form EmailKey gives it, the one the email_key column is compared by,
// and leaves the remaining checks to AddFriend.
Json Service::AddFriendByEmail(const Caller& who, const std::string& email) {
  Rows r = db_->With(
      [&](Connection& c) { return c.Run("SELECT uid FROM accounts WHERE email_key = $1", {sdk::EmailKey(email)}); });
  if (r.empty()) Refuse(404, "No such player.");
  return AddFriend(who, r.Text(0, 0));
}

void Service::RemoveFriend(const Caller& who, const std::string& friendUid) {
  db_->With([&](Connection& c) {
    // Both directions go, since a row left behind would show up as an open request. This also
    // turns down a request or takes one back; when there is no such row nothing happens.
    c.Run("DELETE FROM friends WHERE (uid = $1 AND friend_uid = $2) OR (uid = $2 AND friend_uid = $1)",
          {who.uid, friendUid});
  });
}

Json Service::Friends(const Caller& who) {
  return db_->With([&](Connection& c) {
    Json data = Json::array();
    // The LEFT JOIN keeps friends who have no record yet: their json is NULL and their level is
    // answered as 1.
    Rows r = c.Run(std::string("SELECT a.uid, a.display_name, a.photo_url, r.json FROM accounts a LEFT JOIN records r "
                               "ON r.uid = a.uid WHERE a.uid IN (") +
                       kFriendsOf + ") ORDER BY a.uid",
                   {who.uid});
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
      Json scores = Json::array();
      // One query for each friend, on the same connection.
      Rows s = c.Run("SELECT level, score FROM scores WHERE uid = $1 ORDER BY level", {r.Text(i, 0)});
      for (std::size_t k = 0; k < s.rows.size(); ++k) scores.push_back({{"level", s.Int(k, 0)}, {"score", s.Int(k, 1)}});
      data.push_back({{"id", r.Text(i, 0)},
                      {"name", NameOf(r.rows[i][1])},
                      {"picture", r.Text(i, 2)},
                      {"level", r.rows[i][3] ? ReachedLevel(*r.rows[i][3]) : 1},
                      {"scores", scores}});
    }
    Json pending = Json::array();
    // Those who asked this player and have not been asked back: once the row the other way exists,
    // the sender moves from this list to the friends above.
    Rows p = c.Run("SELECT a.uid, a.display_name FROM friends f JOIN accounts a ON a.uid = f.uid WHERE f.friend_uid = $1 "
                   "AND NOT EXISTS (SELECT 1 FROM friends b WHERE b.uid = $1 AND b.friend_uid = f.uid) ORDER BY a.uid",
                   {who.uid});
    for (std::size_t i = 0; i < p.rows.size(); ++i) pending.push_back({{"id", p.Text(i, 0)}, {"name", NameOf(p.rows[i][1])}});
    return Json{{"data", data}, {"requests", pending}};
  });
}

// Keeps only the known fields, so whatever else the post holds is dropped without an error. A
// known field that is not a text, or is too long, refuses the whole post.
Json Service::Share(const Caller& who, const Json& post) {
  if (!post.is_object()) Refuse(400, "The post is not a JSON object.");
  Json kept = Json::object();
  for (const char* field : {"toId", "link", "linkName", "linkCaption", "linkDescription", "picture", "mediaSource"}) {
    auto it = post.find(field);
    if (it == post.end()) continue;
    if (!it->is_string()) Refuse(400, std::string("\"") + field + "\" is not a text.");
    if (it->get<std::string>().size() > kMaxPostField) Refuse(413, std::string("\"") + field + "\" is too long.");
    kept[field] = *it;
  }
  return db_->Transaction([&](Connection& c) {
    // Thirty posts in 3600 seconds for each player, counted before the insert and in the same
    // transaction.
    Limit(c, "post:" + who.uid, 30, 3600, "Too many posts; try again later.");
    c.Run("INSERT INTO posts (uid, json, at) VALUES ($1, $2, $3)", {who.uid, engine::DumpCompact(kept), Now()});
    return Json{{"posted", true}};
  });
}

Json Service::Feed(const Caller& who) {
  return db_->With([&](Connection& c) {
    // The player's own posts and those of mutual friends. The order is by id, which the database
    // numbers upward, because the time is in whole seconds and posts of one second would tie.
    Rows r = c.Run(std::string("SELECT p.uid, a.display_name, p.json, p.at FROM posts p JOIN accounts a ON a.uid = p.uid "
                               "WHERE p.uid = $1 OR p.uid IN (") +
                       kFriendsOf + ") ORDER BY p.id DESC LIMIT $2",
                   {who.uid, static_cast<std::int64_t>(kFeedLength)});
    Json data = Json::array();
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
      auto post = engine::ParseJson(r.Text(i, 2));
      data.push_back({{"from", r.Text(i, 0)},
                      {"name", NameOf(r.rows[i][1])},
                      {"post", post ? *post : Json::object()},
                      {"at", r.Int(i, 3)}});
    }
    return Json{{"data", data}};
  });
}

namespace {
// PNG and JPEG only, recognised by their bytes; a PNG's declared size is checked before anyone
// decodes it.
std::optional<std::string> PictureType(const std::string& b) {
  // A plain char may be signed, and then the byte 0xFF would read as -1 and fail the comparisons
  // below.
  const auto u = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  // A PNG starts with an 8-byte signature, then the IHDR chunk: 4 bytes of length, 4 of name, then
  // width at byte 16 and height at byte 20. So 24 bytes are the least that can be read here; the
  // size test must come first.
  if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && b.compare(12, 4, "IHDR") == 0) {
    // PNG numbers have the highest byte first: 00 00 08 00 is 2048, the largest side allowed.
    const auto be = [&](std::size_t i) {
      return (std::uint32_t(u(i)) << 24) | (std::uint32_t(u(i + 1)) << 16) | (std::uint32_t(u(i + 2)) << 8) | u(i + 3);
    };
    const std::uint32_t w = be(16), h = be(20);
    if (w == 0 || h == 0 || w > Service::kMaxPictureSide || h > Service::kMaxPictureSide) return std::nullopt;
    return "image/png";
  }
  if (b.size() >= 4 && u(0) == 0xFF && u(1) == 0xD8 && u(2) == 0xFF) return "image/jpeg";
  return std::nullopt;
}
}  // namespace

// The type that is stored comes from the bytes; the type the sender names is only compared with
// it, and an empty one is not compared at all.
Json Service::PutPicture(const Caller& who, const std::string& contentType, const std::string& bytes) {
  if (bytes.size() > kMaxPictureBytes)
    Refuse(413, "The picture is larger than " + std::to_string(kMaxPictureBytes / 1024) + " KB.");
  const auto type = PictureType(bytes);
  if (!type) Refuse(415, "The picture is not a PNG (at most 2048 pixels a side) or a JPEG.");
  if (!contentType.empty() && contentType != *type) Refuse(415, "The picture is not the type it says it is.");
  // The time in the address changes it with a new picture, so a copy cached under the old address
  // is not shown in its place.
  const std::string url = settings_.publicUrl + "/v1/pictures/" + who.uid + "?v=" + std::to_string(Now());
  // Picture and address change together, so the profile does not point to a picture that failed to
  // be stored.
  db_->Transaction([&](Connection& c) {
    // The data column is TEXT, so the bytes are stored as Base64Url, about a third longer than the
    // size checked above. Picture decodes them again.
    c.Run("INSERT INTO pictures (uid, type, data, updated) VALUES ($1, $2, $3, $4) ON CONFLICT (uid) DO UPDATE "
          "SET type = excluded.type, data = excluded.data, updated = excluded.updated",
          {who.uid, *type, sdk::Base64Url(bytes), Now()});
    c.Run("UPDATE accounts SET photo_url = $2 WHERE uid = $1", {who.uid, url});
  });
  return Json{{"photoUrl", url}};
}

std::optional<std::pair<std::string, std::string>> Service::Picture(const std::string& uid) {
  Rows r = db_->With([&](Connection& c) { return c.Run("SELECT type, data FROM pictures WHERE uid = $1", {uid}); });
  if (r.empty()) return std::nullopt;
  auto bytes = sdk::FromBase64Url(r.Text(0, 1));
  // Kept apart from the empty answer for a player without a picture: a stored row that does not
  // decode is an error of the server, not a refusal.
  if (!bytes) throw std::runtime_error("a stored picture is damaged");
  return std::make_pair(r.Text(0, 0), std::move(*bytes));
}

}  // namespace server
