#include "platform/sdk/Auth.h"

#include "platform/sdk/GameServer.h"
#include "platform/sdk/LocalAuth.h"
#include "platform/sdk/RemoteAuth.h"

namespace sdk {

Credential GoogleAuthProvider::GetCredential(std::string idToken, std::string /*accessToken*/) {
  return {kProviderId, std::move(idToken)};
}

Credential SocialAuthProvider::GetCredential(std::string accessToken) { return {kProviderId, std::move(accessToken)}; }

void User::Apply(const UserProfile& profile) {
  std::lock_guard lock(mutex_);
  if (profile.DisplayName) displayName_ = *profile.DisplayName;
  if (profile.PhotoUrl) photoUrl_ = *profile.PhotoUrl;
}

ServiceTask<void> User::UpdateUserProfileAsync(const UserProfile& profile) {
  std::shared_ptr<Auth> service = service_.lock();
  if (!service)
    return ServiceTask<void>::FromError(static_cast<int>(AuthError::NoSignedInUser), "This user is no longer signed in.");
  // The service holds this user; a copy of the pointer it handed out is what it compares with.
  UserPtr self = service->CurrentUser();
  if (!self || self.get() != this)
    return ServiceTask<void>::FromError(static_cast<int>(AuthError::NoSignedInUser), "This user is no longer signed in.");
  return service->UpdateUserProfileAsync(self, profile);
}

ServiceTask<DependencyStatus> Auth::CheckAndFixDependenciesAsync() {
  // The local service needs nothing beyond what the program links.
  return ServiceTask<DependencyStatus>::FromResult(DependencyStatus::Available);
}

namespace {
std::mutex g_defaultMutex;
std::shared_ptr<Auth> g_default;
}  // namespace

std::shared_ptr<Auth> Auth::DefaultInstance() {
  std::lock_guard lock(g_defaultMutex);
  if (!g_default) {
    if (auto server = GameServer::Connection())
      g_default = RemoteAuth::Create(std::move(server));
    else
      g_default = LocalAuth::Create();
  }
  return g_default;
}

void Auth::SetDefaultInstance(std::shared_ptr<Auth> auth) {
  std::shared_ptr<Auth> old;
  {
    std::lock_guard lock(g_defaultMutex);
    old = std::move(g_default);
    g_default = std::move(auth);
  }
  // `old` goes here, off the lock: its worker may still be finishing a job.
}

}  // namespace sdk
