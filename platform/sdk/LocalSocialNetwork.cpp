#include "platform/sdk/LocalSocialNetwork.h"

#include <fstream>
#include <map>
#include <system_error>

#include "platform/engine/Assets.h"
#include "platform/engine/Excerpt.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Paths.h"
#include "platform/engine/WallClock.h"
#include "platform/render/PictureDecoder.h"
#include "platform/sdk/Download.h"
#include "platform/sdk/LocalIdentity.h"
#include "platform/sdk/Secrets.h"
#include "platform/sdk/SignedToken.h"

namespace sdk {
namespace fs = std::filesystem;
using engine::Json;

namespace {

// An empty callback is allowed, and the result is then dropped. The callback is copied into the
// posted work, so the caller need not keep it.
void Answer(const SocialCallback& callback, SocialResultPtr result) {
  if (!callback) return;
  engine::MainThread::Post([callback, result = std::move(result)] { callback(result); });
}

SocialResultPtr Failure(std::string error) {
  auto r = std::make_shared<SocialResult>();
  r->Error = std::move(error);
  return r;
}

SocialResultPtr Success(Json reply) {
  auto r = std::make_shared<SocialResult>();
  // The text is made before `reply` is moved into the dictionary; the other way round it would
  // dump a moved-from value.
  r->RawResult = engine::DumpCompact(reply);
  r->ResultDictionary = std::move(reply);
  return r;
}

struct GraphQuery {
  std::vector<std::string> path;
  std::map<std::string, std::string> params;
};

// Splits "/me/picture?width=64&redirect=false" into the path {"me", "picture"} and the parameters
// width=64 and redirect=false. Empty path parts are dropped, so leading, trailing and doubled
// slashes make no difference. Percent escapes are not decoded.
GraphQuery ParseQuery(const std::string& query) {
  GraphQuery q;
  const auto mark = query.find('?');
  const std::string path = query.substr(0, mark);
  std::size_t start = 0;
  // With "me/" the second round starts at 3, the size of the path; it finds an empty part, skips
  // it and breaks because no slash follows.
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) q.path.push_back(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (mark == std::string::npos) return q;
  const std::string rest = query.substr(mark + 1);
  start = 0;
  while (start <= rest.size()) {
    const auto amp = rest.find('&', start);
    const std::string pair = rest.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    const auto eq = pair.find('=');
    // The split is at the first '=', so "a=b=c" stores "b=c" under "a". A key without '=' gets an
    // empty value, and a repeated key keeps its last value.
    if (!pair.empty()) q.params[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return q;
}

// Accepts 1 to 2048; "0", "5000", "abc" and numbers too large for an int all give the fallback.
// std::stoi stops at the first character that is no digit, so "64px" counts as 64.
int IntParam(const GraphQuery& q, const std::string& key, int fallback) {
  auto it = q.params.find(key);
  if (it == q.params.end()) return fallback;
  try {
    const int v = std::stoi(it->second);
    return v > 0 && v <= 2048 ? v : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

// Width and height are only repeated in the reply; the picture behind the address is not resized.
// A player without a picture gets an empty address and is_silhouette true.
Json PictureData(const IdentityAccount& p, int width, int height) {
  return {{"height", height}, {"is_silhouette", p.picture.empty()}, {"url", LocalIdentity::PictureUrl(p)},
          {"width", width}};
}

Json Scores(const IdentityAccount& p) {
  // Starting from an explicit array makes a player without scores yield [] and not null.
  Json scores = Json::array();
  for (const IdentityScore& s : p.scores) scores.push_back({{"level", s.level}, {"score", s.score}});
  return scores;
}

std::string Stamp() {
  const std::time_t t = std::chrono::system_clock::to_time_t(engine::WallClock::Now());
  // gmtime_r fills this local struct, so threads stamping at once do not share a buffer. The text
  // is in UTC and has 20 characters, which fits `buf`.
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace

namespace {
std::mutex g_defaultMutex;
std::shared_ptr<SocialNetwork> g_default;
}  // namespace

// Made on first use under the lock, so threads that race here get the same instance.
std::shared_ptr<SocialNetwork> SocialNetwork::DefaultInstance() {
  std::lock_guard lock(g_defaultMutex);
  if (!g_default) g_default = std::make_shared<LocalSocialNetwork>();
  return g_default;
}

// Passing null drops the current instance, and the next DefaultInstance call makes a new local
// one. Callers that already hold the old pointer keep it alive.
void SocialNetwork::SetDefaultInstance(std::shared_ptr<SocialNetwork> sdk) {
  std::lock_guard lock(g_defaultMutex);
  g_default = std::move(sdk);
}

LocalSocialNetwork::Settings LocalSocialNetwork::DefaultSettings() {
  Settings s;
  s.tokenFile = engine::Paths::DataDir() / "social.session";
  s.feedFile = engine::Paths::DataDir() / "feed.jsonl";
  s.pictureDir = engine::Paths::DataDir() / "social";
  return s;
}

LocalSocialNetwork::LocalSocialNetwork(Settings settings) : settings_(std::move(settings)) {}

bool LocalSocialNetwork::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void LocalSocialNetwork::Init(std::function<void()> onInitComplete, std::function<void(bool)> /*onHideGame*/) {
  // The kept login of the last run, if it still checks out.
  std::optional<AccessToken> kept;
  // No readable file simply means nobody is logged in, and nothing is logged.
  if (auto text = ReadPrivateFile(settings_.tokenFile)) {
    const auto j = engine::ParseJson(*text);
    // This reason stands unless the layout fits; from then on CheckToken supplies its own.
    std::string why = "the file is not the layout";
    if (j && j->is_object() && j->contains("token") && (*j)["token"].is_string()) {
      const std::string token = (*j)["token"].get<std::string>();
      std::int64_t expires = 0;
      if (auto player = LocalIdentity::CheckToken(token, kSocialAudience, &why, &expires)) {
        AccessToken t;
        t.UserId = player->id;
        // The expiry comes from the verified token, not from a field of the file.
        t.ExpirationTime = std::chrono::system_clock::time_point(std::chrono::seconds(expires));
        t.TokenString = token;
        if (j->contains("permissions") && (*j)["permissions"].is_array())
          for (const Json& p : (*j)["permissions"])
            if (p.is_string()) t.Permissions.push_back(p.get<std::string>());
        kept = std::move(t);
      }
    }
    if (!kept) {
      engine::Debug::LogError("The kept social login is not used (" + why + "); the player logs in again.");
      std::error_code ec;
      // Removing the rejected file keeps the same error from coming back at each start.
      fs::remove(settings_.tokenFile, ec);
    }
  }
  {
    // Both fields change under one lock, so no thread can see the network initialised but the kept
    // login still missing.
    std::lock_guard lock(mutex_);
    initialized_ = true;
    token_ = std::move(kept);
  }
  PublishPictures();
  if (onInitComplete) engine::MainThread::Post(std::move(onInitComplete));
}

// Looks only at the expiry time, without reading files or checking the signature, so it is cheap
// to call often. At the exact expiry time the answer is already false.
bool LocalSocialNetwork::IsLoggedIn() const {
  std::lock_guard lock(mutex_);
  return token_.has_value() && token_->ExpirationTime > engine::WallClock::Now();
}

// Returns a copy, and an expired token is returned too; use ValidToken before acting on it.
std::optional<AccessToken> LocalSocialNetwork::CurrentAccessToken() const {
  std::lock_guard lock(mutex_);
  return token_;
}

void LocalSocialNetwork::LogInWithReadPermissions(std::vector<std::string> permissions, SocialCallback callback) {
  LogIn(std::move(permissions), std::move(callback));
}

void LocalSocialNetwork::LogInWithPublishPermissions(std::vector<std::string> permissions, SocialCallback callback) {
  LogIn(std::move(permissions), std::move(callback));
}

void LocalSocialNetwork::LogIn(std::vector<std::string> permissions, SocialCallback callback) {
  LocalIdentity::Choose("Facebook", [this, permissions, callback](IdentityChoice choice) {
    if (choice.kind == IdentityChoice::Kind::Failed) return Answer(callback, Failure(choice.error));
    if (choice.kind == IdentityChoice::Kind::Cancelled) {
      auto r = std::make_shared<SocialResult>();
      r->Cancelled = true;
      r->RawResult = R"({"cancelled":true})";
      r->ResultDictionary = {{"cancelled", true}};
      return Answer(callback, r);
    }
    AccessToken t;
    t.UserId = choice.account.id;
    t.TokenString = LocalIdentity::IssueToken(kSocialAudience, choice.account, settings_.tokenLifetime);
    t.Permissions = permissions;
    t.ExpirationTime = engine::WallClock::Now() + settings_.tokenLifetime;
    std::string why;
    if (!WritePrivateFile(settings_.tokenFile,
                          engine::DumpCompact(Json{{"token", t.TokenString}, {"permissions", permissions}}), &why))
      engine::Debug::LogError("The social login will not be kept for the next start: " + why);
    {
      std::lock_guard lock(mutex_);
      token_ = t;
    }
    Answer(callback, Success({{"access_token", t.TokenString},
                              {"user_id", t.UserId},
                              {"granted_permissions", permissions},
                              {"expiration_timestamp", std::chrono::duration_cast<std::chrono::seconds>(
                                                           t.ExpirationTime.time_since_epoch())
                                                           .count()}}));
  });
}

void LocalSocialNetwork::PublishPictures() {
  if (settings_.pictureDir.empty()) return;
  std::string why;
  const auto players = LocalIdentity::Load(&why);
  if (!players) return;
  struct Copy {
    std::string id, address, shipped;
  };
  std::vector<Copy> copies;
  for (const IdentityAccount& p : *players) {
    const std::string address = LocalIdentity::PictureUrl(p);
    // The game's own picture folder only: an address such as "data://install.secret" or
    // "file:///etc/hostname" would publish a file that is nobody's picture.
    if (address.empty() || address.rfind("http", 0) == 0) continue;  // only pictures of this machine are copied
    const std::optional<std::string> shipped =
        address.rfind("resource://Sprites/", 0) == 0 ? ShippedName(address) : std::nullopt;
    if (!shipped || shipped->empty()) {
      engine::Debug::LogError("The picture of player " + p.id + " is not published: \"" + engine::Excerpt(address) +
                              "\" is not one of the game's pictures.");
      continue;
    }
    copies.push_back({p.id, address, *shipped});
  }
  // Decoding them costs more than the first picture of the game: done on the download worker, so
  // that a download of one of them, queued after this, finds it.
  RunWithDownloads([copies = std::move(copies), dir = settings_.pictureDir] {
    for (const Copy& c : copies) {
      const auto bytes = engine::Assets::Read(c.shipped);
      std::string notPicture, writeError;
      if (bytes && !render::DecodePicture(*bytes, c.address, &notPicture)) {
        engine::Debug::LogError("The picture of player " + c.id + " is not published: " + notPicture + ".");
        continue;
      }
      // A copy of the player's own picture: made again when it is missing.
      if (!bytes || !engine::WriteFileAtomic(dir / c.id / "picture", *bytes, &writeError, engine::Durability::Rebuildable))
        engine::Debug::LogError("The picture of player " + c.id + " could not be published: " +
                                (bytes ? writeError : "\"" + c.shipped + "\" cannot be read"));
    }
  });
}

void LocalSocialNetwork::LogOut() {
  {
    // The lock ends before the file is removed, so other threads asking for the login do not wait
    // on the disk.
    std::lock_guard lock(mutex_);
    token_.reset();
  }
  // With an error code, remove does not throw, and logging out when no file was kept is fine.
  std::error_code ec;
  fs::remove(settings_.tokenFile, ec);
}

std::optional<AccessToken> LocalSocialNetwork::ValidToken(std::string* why) {
  // Working on a copy leaves mutex_ free during the check; LogOut below locks it and would
  // deadlock if it were still held.
  std::optional<AccessToken> t = CurrentAccessToken();
  if (!t) {
    if (why) *why = "An active access token must be used to query information about the current user.";
    return std::nullopt;
  }
  std::string reason;
  if (!LocalIdentity::CheckToken(t->TokenString, kSocialAudience, &reason)) {
    engine::Debug::LogError("The social login is no longer valid (" + reason + "); the player is logged out.");
    LogOut();
    if (why) *why = "The access token is no longer valid: " + reason + ".";
    return std::nullopt;
  }
  return t;
}

void LocalSocialNetwork::FeedShare(FeedPost post, SocialCallback callback) {
  std::string why;
  const auto token = ValidToken(&why);
  if (!token) return Answer(callback, Failure(why));
  const Json line = {{"time", Stamp()},           {"from", token->UserId},          {"to", post.toId},
                     {"link", post.link},         {"name", post.linkName},          {"caption", post.linkCaption},
                     {"description", post.linkDescription}, {"picture", post.picture}, {"source", post.mediaSource}};
  if (!engine::AppendToFile(settings_.feedFile, engine::DumpCompact(line) + '\n')) return Answer(callback, Failure("The post could not be written to \"" + settings_.feedFile.string() + "\"."));
  engine::Debug::Log("Shared to the feed: " + post.linkCaption);
  Answer(callback, Success({{"postId", token->UserId + "_" + Stamp()}}));
}

// Refusals are tested from the cheapest to the most specific: method, token, players file, then
// path. `me` and `who` point into `players`, which therefore has to live until the reply is built.
void LocalSocialNetwork::API(std::string query, HttpMethod method, SocialCallback callback) {
  if (method != HttpMethod::GET) return Answer(callback, Failure("Only GET requests are answered here."));
  std::string why;
  const auto token = ValidToken(&why);
  if (!token) return Answer(callback, Failure(why));
  auto players = LocalIdentity::Load(&why);
  if (!players) return Answer(callback, Failure(why));
  // ValidToken found this player in its own read of the file; the list was loaded again since, so
  // the lookup can still fail.
  const IdentityAccount* me = LocalIdentity::Find(*players, token->UserId);
  if (!me) return Answer(callback, Failure("The logged-in player is no longer known."));

  const GraphQuery q = ParseQuery(query);
  const auto& path = q.path;
  auto unsupported = [&] {
    Answer(callback, Failure("Unsupported get request: \"" + query + "\"."));
  };
  if (path.empty()) return unsupported();
  // "me" or an id the player may see: their own or a friend's.
  const IdentityAccount* who = nullptr;
  if (path[0] == "me" || path[0] == me->id) {
    who = me;
  } else {
    // Only the player's own friend list counts, not whether the other lists them back. Among the
    // samples, 1002 may see 1001 and 1003 but not 1004. A stranger and an unknown id get the same
    // message, so the reply does not tell them apart.
    for (const std::string& f : me->friends)
      if (f == path[0]) who = LocalIdentity::Find(*players, f);
  }
  if (!who) return Answer(callback, Failure("Object with ID '" + path[0] + "' does not exist or cannot be seen."));

  if (path.size() == 1) {
    Json reply = {{"id", who->id}};
    const auto fields = q.params.count("fields") ? q.params.at("fields") : std::string("id,name");
    // The added commas make only whole names match: ",first_name," does not contain ",name,".
    // Unknown fields are ignored, and the id is in the reply whether asked for or not.
    auto want = [&](const std::string& f) { return ("," + fields + ",").find("," + f + ",") != std::string::npos; };
    if (want("name")) reply["name"] = who->name;
    if (want("first_name")) reply["first_name"] = who->firstName;
    if (want("email")) reply["email"] = who->email;
    return Answer(callback, Success(reply));
  }
  if (path.size() == 2 && path[1] == "picture") {
    // Only the JSON description of a picture is given here, so the caller must ask for it with
    // exactly redirect=false.
    if (!q.params.count("redirect") || q.params.at("redirect") != "false")
      return Answer(callback, Failure("Ask for the picture with redirect=false."));
    return Answer(callback, Success({{"data", PictureData(*who, IntParam(q, "width", 50), IntParam(q, "height", 50))}}));
  }
  // Comparing pointers covers both "me" and the player's own id. A friend's friend list falls
  // through to the unsupported answer.
  if (path.size() == 2 && path[1] == "friends" && who == me) {
    Json data = Json::array();
    for (const std::string& id : me->friends) {
      const IdentityAccount* f = LocalIdentity::Find(*players, id);
      // Friends missing from the file are left out, so total_count is the number of entries
      // returned and may be lower than the length of the friend list.
      if (!f) continue;
      data.push_back({{"id", f->id},
                      {"name", f->name},
                      {"picture", {{"data", PictureData(*f, 128, 128)}}},
                      {"level", f->level},
                      {"scores", Scores(*f)}});
    }
    // Counted before `data` is moved into the reply, where its size could no longer be relied on.
    const std::size_t count = data.size();
    return Answer(callback, Success({{"data", std::move(data)}, {"summary", {{"total_count", count}}}}));
  }
  // This list is empty for any player who may be seen.
  if (path.size() == 3 && path[1] == "objects" && path[2] == "object")
    return Answer(callback, Success({{"data", Json::array()}}));
  unsupported();
}

}  // namespace sdk
