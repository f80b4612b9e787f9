#pragma once
// The Google-style sign-in plugin as the account screen uses it: a configuration, sign in (an
// identity token the account service takes, the e-mail, the name and a picture address; may be
// cancelled or fault), sign out. LocalGoogleSignIn answers from our identity provider.
#include <memory>
#include <string>

#include "platform/sdk/ServiceTask.h"

namespace sdk {

struct GoogleSignInConfiguration {
  std::string WebClientId;
  bool RequestIdToken = false;
  bool RequestEmail = false;
  bool UseGameSignIn = false;
};

struct GoogleSignInUser {
  std::string UserId;
  std::string IdToken;  // empty unless the configuration asked for it
  std::string Email;    // empty unless the configuration asked for it
  std::string DisplayName;
  std::string ImageUrl;
};

// Fault codes of the plugin.
enum class GoogleSignInError : int { Failure = 1, DeveloperError = 10 };

class GoogleSignIn {
 public:
  virtual ~GoogleSignIn() = default;

  // Set before the first sign-in; read at each sign-in.
  static GoogleSignInConfiguration Configuration;
  static std::shared_ptr<GoogleSignIn> DefaultInstance();
  static void SetDefaultInstance(std::shared_ptr<GoogleSignIn> plugin);

  virtual ServiceTask<GoogleSignInUser> SignIn() = 0;
  virtual void SignOut() = 0;
};

// Shows our identity provider's chooser; a pick gives a token signed for the account service.
class LocalGoogleSignIn final : public GoogleSignIn {
 public:
  ServiceTask<GoogleSignInUser> SignIn() override;
  void SignOut() override {}
};

}  // namespace sdk
