#pragma once
// The game's link to quince-server: JSON calls over libcurl, made on the caller's (background)
// thread, with a time-out and retries after a growing delay when the server cannot be reached or
// answers 5xx. It holds the signed-in player's tokens: the refresh token in an owner-only file (the
// next start signs in again with it), the access token in memory, renewed once when a call is
// refused as expired.
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/Json.h"

namespace sdk {

struct ServerReply {
  bool reached = false;  // false: no answer at all (offline, refused, timed out); `error` says why
  int status = 0;
  engine::Json body;
  std::string error;

  bool ok() const { return reached && status >= 200 && status < 300; }
  // The server's error code and message (the account service's codes), or a transport fault's.
  int ErrorCode() const;
  std::string ErrorMessage() const;
};

class ServerConnection {
 public:
  struct Settings {
    std::string url;                    // "http://127.0.0.1:8080", no trailing slash
    std::filesystem::path sessionFile;  // server.session
    std::chrono::milliseconds timeout{8000};
    int attempts = 3;  // for faults worth a retry
    std::chrono::milliseconds firstDelay{250};  // doubled after each failed attempt
    bool onDevice = false;  // the game's own server: reached with the network off as well
  };
  explicit ServerConnection(Settings settings);

  // Blocking: call from a worker thread. `authed` sends the access token (renewed once on a 401).
  ServerReply Call(const std::string& method, const std::string& path, const engine::Json& body = nullptr,
                   bool authed = false);

  // From a sign-in's answer: the tokens and the player's uid; the refresh token is kept on disk with
  // the profile, so the next start shows the player signed in before the server answers.
  void Adopt(const engine::Json& session);
  // Forgets the tokens and the file; the server's side ends with the call SignOut makes.
  void Forget();
  std::optional<std::string> RefreshToken() const;
  // The profile kept with the refresh token ({uid, email, displayName, photoUrl, provider}); null
  // when none is (no sign-in, or a file of an older build that kept the token alone).
  engine::Json KeptProfile() const;
  // Keeps a newer profile beside the same refresh token.
  void KeepProfile(const engine::Json& profile);
  std::string Uid() const;
  // Heard (on the calling thread) when the server refuses the kept sign-in: it has ended.
  void OnSignInEnded(std::function<void()> handler);
  const Settings& settings() const { return settings_; }

 private:
  ServerReply Once(const std::string& method, const std::string& path, const std::string& body,
                   const std::string& access);
  // Renews the access token `stale` unless another thread already did.
  bool Renew(const std::string& stale);
  void WriteSession(const std::string& refresh, const engine::Json& profile);

  Settings settings_;
  mutable std::mutex mutex_;
  std::string access_, uid_;
  std::function<void()> ended_;
  // One renewal at a time: a refresh token works once, so two threads renewing together would
  // have the second refused and the player signed out.
  std::mutex renewing_;
};

}  // namespace sdk
