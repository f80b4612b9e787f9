#pragma once
// The authentication service kept on this machine. Accounts live in an SQLite database in the data
// folder; passwords are stored only as Argon2id hashes (libsodium, its interactive limits), made
// and checked on the service's own background thread so that the game never waits for them. A
// sign-in leaves a session token (owner-only file; the database keeps only its hash) from which
// the next start signs the user in again. Reset mails are message files in an outbox folder, with a
// single-use link that expires. Tokens of our identity provider are checked against the install
// secret.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/engine/WorkerThread.h"
#include "platform/sdk/Auth.h"

namespace sdk {

class LocalAuth final : public Auth {
 public:
  struct Settings {
    std::filesystem::path database;     // accounts.sqlite3
    std::filesystem::path sessionFile;  // auth.session
    std::filesystem::path outbox;       // outbox/
    std::chrono::seconds sessionLifetime{std::chrono::hours(24 * 30)};
    std::chrono::seconds resetLinkLifetime{std::chrono::hours(1)};
    // More wrong passwords than this for one address within the window: refused until the oldest
    // of them leaves the window.
    int maxWrongPasswords = 5;
    std::chrono::seconds wrongPasswordWindow{std::chrono::minutes(15)};
    // Reset mails an account may get within the window; each new link ends the older ones.
    int maxResetMails = 3;
    std::chrono::seconds resetMailWindow{std::chrono::hours(1)};
    // libsodium's interactive limits by default; tests may lower them.
    unsigned long long hashOpsLimit;
    std::size_t hashMemLimit;
  };
  // Everything in engine::Paths::DataDir().
  static Settings DefaultSettings();

  // Starts restoring the saved session; the state-changed handlers hear of it when it is done.
  static std::shared_ptr<LocalAuth> Create(Settings settings = DefaultSettings());
  ~LocalAuth() override;

  UserPtr CurrentUser() const override;

  ServiceTask<UserPtr> SignInWithEmailAndPasswordAsync(std::string email, std::string password) override;
  ServiceTask<UserPtr> CreateUserWithEmailAndPasswordAsync(std::string email, std::string password) override;
  ServiceTask<void> SendPasswordResetEmailAsync(std::string email) override;
  ServiceTask<void> ConfirmPasswordResetAsync(std::string code, std::string newPassword) override;
  ServiceTask<UserPtr> SignInWithCredentialAsync(Credential credential) override;
  ServiceTask<void> UpdateUserProfileAsync(const UserPtr& user, UserProfile profile) override;
  void SignOut() override;

  const Settings& settings() const { return settings_; }
  // Waits for the service's queued work (tests, benchmarks).
  void WaitIdle() { worker_.WaitIdle(); }

  // Limits on what the service takes.
  static constexpr std::size_t kMaxEmailLength = 254;
  static constexpr std::size_t kMaxPasswordBytes = 1024;
  static constexpr std::size_t kMinPasswordLength = 6;
  static constexpr std::size_t kMaxDisplayNameLength = 100;
  static constexpr std::size_t kMaxPhotoUrlLength = 2048;

  // An address the service takes (surrounding blanks are not part of it).
  static bool IsValidEmail(const std::string& email);

  class Store;

 private:
  explicit LocalAuth(Settings settings);
  void RestoreSession();
  // Sets the signed-in user (from the worker or the main thread) and tells the handlers.
  void SetCurrent(UserPtr user);
  ServiceTask<UserPtr> SignInJob(std::function<UserPtr(Store&)> job);

  Settings settings_;
  std::shared_ptr<Store> store_;
  mutable std::mutex mutex_;
  UserPtr current_;
  engine::WorkerThread worker_;  // last: joined before the rest goes
};

}  // namespace sdk
