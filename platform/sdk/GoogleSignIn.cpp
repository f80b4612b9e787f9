/*
 * Answers the Google-style sign-in from the local identity provider. SignIn checks the
 * configuration, opens the chooser and returns a task, which the chooser's callback completes with
 * a user, a cancellation or an error. DefaultInstance hands out one shared plugin.
 */
#include "platform/sdk/GoogleSignIn.h"

#include <mutex>

#include "platform/engine/Log.h"
#include "platform/sdk/LocalIdentity.h"
#include "platform/sdk/SignedToken.h"

namespace sdk {

GoogleSignInConfiguration GoogleSignIn::Configuration;

namespace {
std::mutex g_mutex;
std::shared_ptr<GoogleSignIn> g_default;
// An identity token is for signing in now, not for keeping.
constexpr std::chrono::seconds kIdTokenLifetime{std::chrono::minutes(10)};
}  // namespace

std::shared_ptr<GoogleSignIn> GoogleSignIn::DefaultInstance() {
  std::lock_guard lock(g_mutex);
  // Made under the lock, so threads racing on first use share one instance; after a null is set,
  // the next call makes a new one.
  if (!g_default) g_default = std::make_shared<LocalGoogleSignIn>();
  return g_default;
}

void GoogleSignIn::SetDefaultInstance(std::shared_ptr<GoogleSignIn> plugin) {
  std::lock_guard lock(g_mutex);
  g_default = std::move(plugin);
}

ServiceTask<GoogleSignInUser> LocalGoogleSignIn::SignIn() {
  // Copied so that a change to Configuration while the chooser is open does not alter what this
  // request returns.
  const GoogleSignInConfiguration config = Configuration;
  if (config.WebClientId.empty())
    return ServiceTask<GoogleSignInUser>::FromError(static_cast<int>(GoogleSignInError::DeveloperError),
                                                    "No web client id is configured for the sign-in.");
  ServiceTaskSource<GoogleSignInUser> source;
  LocalIdentity::Choose("Google", [source, config](IdentityChoice choice) {
    switch (choice.kind) {
      case IdentityChoice::Kind::Cancelled:
        source.SetCanceled();
        return;
      case IdentityChoice::Kind::Failed:
        source.SetError(static_cast<int>(GoogleSignInError::Failure), choice.error);
        return;
      case IdentityChoice::Kind::Picked:
        break;
    }
    GoogleSignInUser user;
    user.UserId = choice.account.id;
    user.DisplayName = choice.account.name;
    user.ImageUrl = LocalIdentity::PictureUrl(choice.account);
    // Fields that were not asked for stay empty, and no token is issued then.
    if (config.RequestEmail) user.Email = choice.account.email;
    if (config.RequestIdToken) user.IdToken = LocalIdentity::IssueToken(kGoogleAudience, choice.account, kIdTokenLifetime);
    source.SetResult(std::move(user));
  });
  return source.task();
}

}  // namespace sdk
