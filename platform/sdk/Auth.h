#pragma once
// The authentication service as the game sees it: e-mail and password accounts, sign-in with a
// credential from the Google-style sign-in or the social network, password-reset mail, the signed-in
// user's profile, a state-changed event and sign-out. Results are ServiceTasks whose continuations
// run on the main thread; the dependency check's continuation (ContinueWith) runs on a background
// thread. A remote service would sit behind the same interface; LocalAuth keeps the accounts on
// this machine.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/sdk/ServiceTask.h"

namespace sdk {

// The codes a fault of the authentication service carries.
enum class AuthError : int {
  None = 0,
  Failure = 1,              // the service itself failed (its storage cannot be read); the message says how
  InvalidCredential = 2,    // a forged, expired or malformed token
  UserNotFound = 3,
  TooManyRequests = 4,      // repeated wrong passwords for one address: refused for a while
  AccountExistsWithDifferentCredentials = 6,
  EmailAlreadyInUse = 8,
  InvalidEmail = 11,
  WrongPassword = 12,
  WeakPassword = 23,
  InvalidActionCode = 24,   // an unknown or already used reset link
  ExpiredActionCode = 25,
  MissingEmail = 37,
  MissingPassword = 38,
  NoSignedInUser = 39,
  InputTooLong = 40,        // a field longer than the service takes; the message says which
};

// Available is 0, as the account screen compares it.
enum class DependencyStatus : int { Available = 0, UnavailableDisabled, UnavailableInvalid, UnavailableOther };

struct UserProfile {
  std::optional<std::string> DisplayName;
  std::optional<std::string> PhotoUrl;
};

// Which provider signed a credential, and its token.
struct Credential {
  std::string provider;  // "google.com" or "facebook.com"
  std::string token;
  bool IsValid() const { return !provider.empty() && !token.empty(); }
};

struct GoogleAuthProvider {
  static constexpr const char* kProviderId = "google.com";
  static Credential GetCredential(std::string idToken, std::string accessToken = {});
};
struct SocialAuthProvider {
  static constexpr const char* kProviderId = "facebook.com";
  static Credential GetCredential(std::string accessToken);
};

class Auth;

// A signed-in account. The service updates the profile fields when an update completes; read them
// on the main thread.
class User {
 public:
  User(std::string userId, std::string email, std::string displayName, std::string photoUrl, std::string providerId)
      : userId_(std::move(userId)),
        email_(std::move(email)),
        displayName_(std::move(displayName)),
        photoUrl_(std::move(photoUrl)),
        providerId_(std::move(providerId)) {}

  std::string UserId() const { return Get(userId_); }
  std::string Email() const { return Get(email_); }
  std::string DisplayName() const { return Get(displayName_); }
  // "" when the account has no picture.
  std::string PhotoUrl() const { return Get(photoUrl_); }
  // "password", "google.com" or "facebook.com".
  std::string ProviderId() const { return Get(providerId_); }

  // Changes the display name and/or the picture address of this user (if still signed in).
  ServiceTask<void> UpdateUserProfileAsync(const UserProfile& profile);

  // The service's side.
  void Apply(const UserProfile& profile);
  void SetService(std::weak_ptr<Auth> service) { service_ = std::move(service); }

 private:
  std::string Get(const std::string& field) const {
    std::lock_guard lock(mutex_);
    return field;
  }
  mutable std::mutex mutex_;
  std::string userId_, email_, displayName_, photoUrl_, providerId_;
  std::weak_ptr<Auth> service_;
};

using UserPtr = std::shared_ptr<User>;

class Auth : public std::enable_shared_from_this<Auth> {
 public:
  virtual ~Auth() = default;

  // Whether the service can run here. Continue with ContinueWith: the continuation runs on a
  // background thread.
  static ServiceTask<DependencyStatus> CheckAndFixDependenciesAsync();
  // The service the game uses: unless one was set, the local one in the data folder (LocalAuth).
  static std::shared_ptr<Auth> DefaultInstance();
  static void SetDefaultInstance(std::shared_ptr<Auth> auth);

  // Null while nobody is signed in.
  virtual UserPtr CurrentUser() const = 0;

  // The handler runs on the main thread after every change of the signed-in user, and once soon
  // after it is added (as the service's current state). May be added from any thread.
  virtual int AddStateChangedListener(std::function<void()> handler) = 0;
  virtual void RemoveStateChangedListener(int id) = 0;

  virtual ServiceTask<UserPtr> SignInWithEmailAndPasswordAsync(std::string email, std::string password) = 0;
  // Creates the account and signs it in.
  virtual ServiceTask<UserPtr> CreateUserWithEmailAndPasswordAsync(std::string email, std::string password) = 0;
  // Writes the reset mail with a single-use link that expires.
  virtual ServiceTask<void> SendPasswordResetEmailAsync(std::string email) = 0;
  // Sets a new password with the code of a reset link.
  virtual ServiceTask<void> ConfirmPasswordResetAsync(std::string code, std::string newPassword) = 0;
  virtual ServiceTask<UserPtr> SignInWithCredentialAsync(Credential credential) = 0;
  virtual ServiceTask<void> UpdateUserProfileAsync(const UserPtr& user, UserProfile profile) = 0;
  virtual void SignOut() = 0;
};

}  // namespace sdk
