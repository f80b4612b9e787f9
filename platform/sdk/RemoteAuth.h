#pragma once
// The authentication service on quince-server: every form is answered by the server (the same
// error codes as the local service), on the service's own thread so the game never waits. The
// sign-in is kept as the server's refresh token (owner-only file) and restored at the next start.
#include <chrono>
#include <condition_variable>
#include <map>
#include <thread>
#include <memory>
#include <mutex>

#include "platform/engine/WorkerThread.h"
#include "platform/sdk/Auth.h"
#include "platform/sdk/ServerConnection.h"

namespace sdk {

class RemoteAuth final : public Auth {
 public:
  // Starts restoring the kept sign-in.
  static std::shared_ptr<RemoteAuth> Create(std::shared_ptr<ServerConnection> server);
  ~RemoteAuth() override;

  UserPtr CurrentUser() const override;

  ServiceTask<UserPtr> SignInWithEmailAndPasswordAsync(std::string email, std::string password) override;
  ServiceTask<UserPtr> CreateUserWithEmailAndPasswordAsync(std::string email, std::string password) override;
  ServiceTask<void> SendPasswordResetEmailAsync(std::string email) override;
  ServiceTask<void> ConfirmPasswordResetAsync(std::string code, std::string newPassword) override;
  ServiceTask<UserPtr> SignInWithCredentialAsync(Credential credential) override;
  ServiceTask<void> UpdateUserProfileAsync(const UserPtr& user, UserProfile profile) override;
  void SignOut() override;

  void WaitIdle() { worker_.WaitIdle(); }

 private:
  explicit RemoteAuth(std::shared_ptr<ServerConnection> server) : server_(std::move(server)) {}
  ServiceTask<UserPtr> SignInCall(std::string path, engine::Json body);
  void SetCurrent(UserPtr user);
  // The kept sign-in: shown at once from the kept profile, then checked with the server, again
  // after a growing delay while it cannot be reached.
  void Restore(std::chrono::milliseconds nextDelay);
  void RestoreLater(std::chrono::milliseconds delay);

  std::shared_ptr<ServerConnection> server_;
  mutable std::mutex mutex_;
  UserPtr current_;
  std::condition_variable wake_;
  bool closing_ = false;
  std::thread retry_;  // waits out the delay before the next Restore
  engine::WorkerThread worker_;  // last: joined before the rest goes
};

}  // namespace sdk
