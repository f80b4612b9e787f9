#include "platform/sdk/LocalIdentity.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/engine/Files.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Paths.h"
#include "platform/engine/WallClock.h"
#include "platform/sdk/Secrets.h"
#include "platform/sdk/SignedToken.h"

namespace sdk {
namespace fs = std::filesystem;
using engine::Json;

namespace {

// Load compares the file size with this before reading, so a huge file is never pulled into
// memory; exactly 1,048,576 bytes still passes.
constexpr std::size_t kMaxAccountsFileBytes = 1 << 20;

std::mutex g_mutex;
LocalIdentity::Chooser g_chooser;
// True from the moment Choose accepts a request until the first answer, a failed load or a new
// SetChooser; guarded by g_mutex like the chooser.
bool g_choosing = false;

// The keys written here must match those FromJson reads, or the sample file could not be loaded on
// the next call.
Json ToJson(const IdentityAccount& a) {
  Json scores = Json::array();
  for (const IdentityScore& s : a.scores) scores.push_back({{"level", s.level}, {"score", s.score}});
  return {{"id", a.id},           {"name", a.name},       {"first_name", a.firstName}, {"email", a.email},
          {"picture", a.picture}, {"friends", a.friends}, {"level", a.level},          {"scores", scores}};
}

// Throws when "id" or "name" is missing or a value has the wrong type; Load catches that. The
// other fields have defaults, so a short hand-written entry is enough.
IdentityAccount FromJson(const Json& j) {
  IdentityAccount a;
  a.id = j.at("id").get<std::string>();
  a.name = j.at("name").get<std::string>();
  // Without a first name, the text before the first space is used: "Mira Stone" gives "Mira", and
  // a name with no space is taken whole.
  a.firstName = j.value("first_name", a.name.substr(0, a.name.find(' ')));
  a.email = j.value("email", std::string());
  a.picture = j.value("picture", std::string());
  if (j.contains("friends")) a.friends = j.at("friends").get<std::vector<std::string>>();
  a.level = j.value("level", 1);
  if (j.contains("scores"))
    for (const Json& s : j.at("scores")) a.scores.push_back({s.at("level").get<int>(), s.at("score").get<int>()});
  if (a.id.empty()) throw std::runtime_error("a player has an empty id");
  return a;
}

std::int64_t Seconds(engine::WallClock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

fs::path LocalIdentity::AccountsFile() { return engine::Paths::DataDir() / "identities.json"; }

std::vector<IdentityAccount> LocalIdentity::SamplePlayers() {
  // Gives one score for each level below the reached one. For level 3 and base 3100 that is
  // 3100+370+131 = 3601 for level 1 and 3100+740+262 = 4102 for level 2.
  auto scoresUpTo = [](int level, int base) {
    std::vector<IdentityScore> s;
    for (int l = 1; l < level; ++l) s.push_back({l, base + 370 * l + (l * 131) % 900});
    return s;
  };
  return {
      {"1001", "Mira Stone", "Mira", "mira.stone@quince.local", "Sprites/Avatars/mira.svg", {"1002", "1003", "1004", "1005"}, 6, scoresUpTo(6, 2400)},
      {"1002", "Theo Vance", "Theo", "theo.vance@quince.local", "Sprites/Avatars/theo.svg", {"1001", "1003"}, 3, scoresUpTo(3, 3100)},
      {"1003", "Juno Reyes", "Juno", "juno.reyes@quince.local", "Sprites/Avatars/juno.svg", {"1001", "1002", "1005"}, 9, scoresUpTo(9, 1800)},
      {"1004", "Pavel Dorn", "Pavel", "pavel.dorn@quince.local", "Sprites/Avatars/pavel.svg", {"1001"}, 14, scoresUpTo(14, 2700)},
      {"1005", "Lena Holt", "Lena", "lena.holt@quince.local", "Sprites/Avatars/lena.svg", {"1001", "1003"}, 2, scoresUpTo(2, 4200)},
  };
}

std::optional<std::vector<IdentityAccount>> LocalIdentity::Load(std::string* error) {
  const fs::path file = AccountsFile();
  auto fail = [&](const std::string& why) -> std::optional<std::vector<IdentityAccount>> {
    if (error) *error = "The sign-in accounts file \"" + file.string() + "\" cannot be read: " + why;
    return std::nullopt;
  };
  engine::RemoveStaleTemporaries(file);  // a start killed during the first write leaves one
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    std::vector<IdentityAccount> samples = SamplePlayers();
    Json players = Json::array();
    for (const IdentityAccount& a : samples) players.push_back(ToJson(a));
    std::string why;
    if (!engine::WriteFileAtomic(file, Json{{"players", players}}.dump(2), &why, engine::Durability::Rebuildable))
      engine::Debug::LogError("The sample sign-in accounts were not saved: " + why);
    return samples;
  }
  if (fs::file_size(file, ec) > kMaxAccountsFileBytes) return fail("it is larger than 1 MB");
  const auto text = engine::ReadFile(file);
  if (!text) return fail("it cannot be opened");
  std::string why;
  const auto j = engine::ParseJson(*text, &why);
  if (!j) return fail(why);
  try {
    std::vector<IdentityAccount> players;
    for (const Json& p : j->at("players")) players.push_back(FromJson(p));
    return players;
  } catch (const std::exception& e) {
    std::string what = e.what();
    if (auto close = what.find("] "); !what.empty() && what[0] == '[' && close != std::string::npos)
      what.erase(0, close + 2);
    return fail(what);
  }
}

// The result points into `players`, so it must not outlive that vector or a change to it. With
// duplicate ids the first entry wins.
const IdentityAccount* LocalIdentity::Find(const std::vector<IdentityAccount>& players, std::string_view id) {
  for (const IdentityAccount& p : players)
    if (p.id == id) return &p;
  return nullptr;
}

std::string LocalIdentity::PictureUrl(const IdentityAccount& player) {
  const std::string& p = player.picture;
  if (p.empty() || p.find("://") != std::string::npos) return p;
  return "resource://" + p;
}

void LocalIdentity::SetChooser(Chooser chooser) {
  std::lock_guard lock(g_mutex);
  g_chooser = std::move(chooser);
  // Clearing the flag lets a new choice start even if the previous chooser never answered.
  g_choosing = false;
}

bool LocalIdentity::HasChooser() {
  std::lock_guard lock(g_mutex);
  return static_cast<bool>(g_chooser);
}

void LocalIdentity::Choose(std::string provider, std::function<void(IdentityChoice)> done) {
  auto finish = [done](IdentityChoice c) { engine::MainThread::Post([done, c = std::move(c)] { done(c); }); };
  Chooser chooser;
  {
    std::lock_guard lock(g_mutex);
    if (!g_chooser) {
      finish({IdentityChoice::Kind::Failed, {}, "No sign-in chooser can be shown here."});
      return;
    }
    if (g_choosing) {
      finish({IdentityChoice::Kind::Failed, {}, "Another sign-in is already open."});
      return;
    }
    g_choosing = true;
    chooser = g_chooser;
  }
  std::string why;
  auto players = Load(&why);
  if (!players) {
    engine::Debug::LogError(why);
    std::lock_guard lock(g_mutex);
    g_choosing = false;
    finish({IdentityChoice::Kind::Failed, {}, why});
    return;
  }
  // The chooser may answer at once or frames later; only the first answer counts.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  chooser(provider, *players, [players = *players, finish, answered](std::optional<std::string> id) {
    if (answered->exchange(true)) return;
    {
      std::lock_guard lock(g_mutex);
      g_choosing = false;
    }
    if (!id) return finish({IdentityChoice::Kind::Cancelled, {}, {}});
    const IdentityAccount* picked = Find(players, *id);
    if (!picked) return finish({IdentityChoice::Kind::Failed, {}, "No player has the id \"" + *id + "\"."});
    finish({IdentityChoice::Kind::Picked, *picked, {}});
  });
}

std::string LocalIdentity::IssueToken(std::string_view audience, const IdentityAccount& player,
                                      std::chrono::seconds lifetime) {
  std::string why;
  const std::string secret = InstallSecret(&why);
  if (secret.empty()) engine::Debug::LogError("Sign-in: " + why);
  TokenClaims c;
  c.audience = audience;
  c.subject = player.id;
  c.email = player.email;
  c.name = player.name;
  c.picture = PictureUrl(player);
  // Both times come from one clock reading, so they differ by exactly `lifetime`: issued at 1000
  // with 60 seconds gives 1060.
  c.issuedAt = Seconds(engine::WallClock::Now());
  c.expiresAt = c.issuedAt + lifetime.count();
  return SignToken(c, secret);
}

// The account returned is the one now in the file, found by the token's subject; name, e-mail and
// picture inside the token are not used. *expiresAt is already set once the token verifies, even
// if the player is then not found.
std::optional<IdentityAccount> LocalIdentity::CheckToken(std::string_view token, std::string_view audience,
                                                         std::string* why, std::int64_t* expiresAt) {
  const std::string secret = InstallSecret(why);
  const auto claims = VerifyToken(token, audience, secret, engine::WallClock::Now(), why);
  if (!claims) return std::nullopt;
  if (expiresAt) *expiresAt = claims->expiresAt;
  auto players = Load(why);
  if (!players) return std::nullopt;
  const IdentityAccount* p = Find(*players, claims->subject);
  if (!p) {
    if (why) *why = "the player of the token is no longer known";
    return std::nullopt;
  }
  return *p;
}

}  // namespace sdk
