#pragma once
// What quince-server does, apart from HTTP: accounts and their tokens, the players' records,
// leaderboards, friends, the feed and pictures. Every call reads what it needs from the database and
// keeps nothing for the next, so any number of processes can serve one PostgreSQL. A refusal is an
// ApiError (an HTTP status, the account service's error code the game already knows, a message).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Json.h"
#include "server/BoardCache.h"
#include "server/Db.h"
#include "server/PasswordHash.h"
#include "server/TokenCache.h"

namespace server {

struct ApiError {
  int status;
  int code;  // sdk::AuthError
  std::string message;
};

struct Settings {
  std::filesystem::path outbox;  // reset mails, one file each (owner-only)
  std::string publicUrl;         // how players reach this server: the reset links start with it
  // The identity provider's signing key (its install secret); without one, identity sign-ins are refused.
  std::string identityKey;
  // Asked at each identity sign-in when identityKey is empty (the game's own server: the install
  // secret, which our identity provider makes when it first signs).
  std::function<std::string()> identityKeyOf;
  int levels = 99;  // levels that exist: scores for others are refused
  std::int64_t accessLifetime = 15 * 60;
  std::int64_t refreshLifetime = 30 * 24 * 3600;
  std::int64_t resetLifetime = 3600;
  int maxWrongPasswords = 5;  // within the window below; then refused until the oldest leaves it
  std::int64_t wrongPasswordWindow = 15 * 60;
  int maxResetMails = 3;  // an account's reset mails an hour
  int maxScoreSubmits = 30;  // a player's score submissions a minute
  unsigned long long hashOps = 0;  // 0: libsodium's interactive limits
  std::size_t hashMem = 0;
  std::function<std::int64_t()> now;  // seconds since the epoch; the system clock when empty
};

// The signed-in player a request's access token names.
struct Caller {
  std::string uid;
};

class Service {
 public:
  // Migrates the schema and loads (or makes, once for all processes) the token signing key.
  Service(std::unique_ptr<Database> db, Settings settings);

  // Accounts. Each sign-in answers the profile and a token pair (access, refresh, expiresIn).
  engine::Json SignUp(const std::string& email, const std::string& password);
  engine::Json SignIn(const std::string& email, const std::string& password);
  engine::Json SignInWithIdentity(const std::string& provider, const std::string& token);
  engine::Json Refresh(const std::string& refreshToken);
  // Ends the sign-in of a refresh token (holding it is proof enough).
  void SignOut(const std::string& refreshToken);
  void SendReset(const std::string& email);
  void ConfirmReset(const std::string& code, const std::string& password);
  // Refuses (as ConfirmReset would) a reset code that is unknown, used, replaced or expired, so the
  // page says so before the player types a password.
  void CheckResetCode(const std::string& code);
  engine::Json Profile(const Caller& who);
  engine::Json UpdateProfile(const Caller& who, const engine::Json& changes);
  // The player an access token names; 401 otherwise.
  Caller Authorize(const std::string& bearer) const;

  // The record of `uid` as the answer's JSON text, {"record", "version"}; 404 when there is none.
  std::string GetRecordAnswer(const Caller& who, const std::string& uid);
  // Stores the device's record. `base` is the record this device sent before (its changes since
  // then are what it adds); without one, a put whose `baseVersion` is not the stored version is
  // merged by the higher of each value. The answer ({record, version, merged}, as JSON text) says
  // whether the stored record differs from the device's.
  std::string PutRecord(const Caller& who, const std::string& uid, const engine::Json& record,
                         std::int64_t baseVersion, const engine::Json* base = nullptr);

  // Leaderboards.
  static constexpr std::int64_t kMaxScore = 1000000000;
  engine::Json SubmitScore(const Caller& who, int level, std::int64_t score);
  // {level, me, top, friends} as JSON text.
  std::string Scores(const Caller& who, int level);

  // Friends: a request until both have asked; GET lists friends and requests.
  engine::Json AddFriend(const Caller& who, const std::string& friendUid);
  engine::Json AddFriendByEmail(const Caller& who, const std::string& email);
  void RemoveFriend(const Caller& who, const std::string& friendUid);
  engine::Json Friends(const Caller& who);

  engine::Json Share(const Caller& who, const engine::Json& post);
  engine::Json Feed(const Caller& who);

  static constexpr std::size_t kMaxPictureBytes = 256 * 1024;
  static constexpr int kMaxPictureSide = 2048;
  engine::Json PutPicture(const Caller& who, const std::string& contentType, const std::string& bytes);
  // {type, bytes}; nullopt when the player has none.
  std::optional<std::pair<std::string, std::string>> Picture(const std::string& uid);

  Database& db() { return *db_; }
  const Settings& settings() const { return settings_; }
  // Known once the port is bound.
  void SetPublicUrl(std::string url) { settings_.publicUrl = std::move(url); }
  std::int64_t Now() const;

 private:
  engine::Json Session(Connection& c, const std::string& uid);
  std::vector<std::string> FriendIds(Connection& c, const std::string& uid);
  // The levels whose best the record raises over `before`, the stored record it replaces (null when
  // there was none): the record's best scores are the player's own submissions.
  std::vector<std::pair<int, std::int64_t>> RaisedBests(const engine::Json& record, const engine::Json& before) const;
  // Writes the record over version `current` (nullopt: the first) with the raised bests, in one
  // step; false when another write came first.
  bool WriteRecord(const std::string& uid, std::optional<std::int64_t> current, const std::string& text,
                   const std::vector<std::pair<int, std::int64_t>>& raised);
  // Raises the player's best of each level given (each level once), in as few statements as can be.
  void UpsertBests(Connection& c, const std::string& uid, const std::vector<std::pair<int, std::int64_t>>& bests);
  void Limit(Connection& c, const std::string& key, int max, std::int64_t window, const std::string& message);

  std::unique_ptr<Database> db_;
  Settings settings_;
  std::unique_ptr<PasswordHasher> hasher_;
  std::string tokenKey_;
  mutable TokenCache verified_;
  BoardCache boards_;
};

}  // namespace server
