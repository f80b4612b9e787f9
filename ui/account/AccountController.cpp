/*
 * Carries a player from a form or provider login to a filled record and an open profile panel. The
 * public entry points check their input and start asynchronous calls on `auth`; the continuations
 * return to the main thread, copy the identity into `store->data`, then fetch or save the record.
 * `auth` stays null until the dependency check begun in Start has passed, so the flows test it
 * before use. Continuations hold a Ref to the screen and test it first, since the screen may be
 * gone when an answer arrives. Beside this, the service's state-changed handler raises `isSignIn`,
 * which Update turns into a single hand-over.
 */
#include "ui/account/AccountController.h"

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/sdk/SocialNetwork.h"
#include "services/AccountSettings.h"
#include "services/RecordStore.h"

using engine::Debug;
using engine::PlayerPrefs;
using engine::Ref;

namespace {

constexpr const char* kFieldsEmpty = "Fields Empty! Please Input Details In All Fields";

// A field that was not wired up reads as an empty string, so the callers' checks treat it like one
// the player left blank.
template <class T>
std::string FieldText(const Ref<T>& field) {
  return field ? field->text() : std::string();
}

std::string StatusName(sdk::DependencyStatus s) { return std::to_string(static_cast<int>(s)); }

// "scheme://…" with a scheme of letters, digits, '+', '-' or '.'.
bool IsAbsoluteUrl(const std::string& url) {
  const auto colon = url.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = url[i];
    // The cast matters: std::isalnum is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return false;
  }
  return true;
}

}  // namespace

AccountController::AccountController()
    : imageUrl(account_settings::kDefaultProfilePictureUrl), GoogleWebAPI(account_settings::kGoogleWebClientId) {}

void AccountController::Awake() {
  // Set on the screen's own configuration; GoogleSignInClick copies it into the static one the
  // sign-in library uses.
  configuration.WebClientId = GoogleWebAPI;
  configuration.RequestIdToken = true;
}

void AccountController::Start() {
  Ref<AccountController> self(this);
  // The second callback stops game time (scale 0) when its flag is false and restores it (scale 1)
  // when it turns true.
  sdk::SocialNetwork::DefaultInstance()->Init(
      [self] {
        // The social network is ready: a login it kept signs the player in.
        auto social = sdk::SocialNetwork::DefaultInstance();
        if (self && social->IsLoggedIn())
          if (auto token = social->CurrentAccessToken()) self->SocialAuth(token->TokenString);
      },
      [](bool shown) { engine::Time::SetTimeScale(shown ? 1.0f : 0.0f); });

  sdk::Auth::CheckAndFixDependenciesAsync().ContinueWith([self](const sdk::ServiceTask<sdk::DependencyStatus>& t) {
    // A background thread: nothing of the scene is touched here.
    const sdk::DependencyStatus status = t.Result();
    // The status goes to the screen through the main thread's queue, while the local copy lets
    // this thread decide at once whether to go on.
    engine::MainThread::Post([self, status] {
      if (self) self->dependencyStatus = status;
    });
    // Any other status leaves `auth` null, and the e-mail flows then answer that the service is
    // not ready.
    if (status == sdk::DependencyStatus::Available)
      InitializeAuth(self);
    else
      Debug::LogError("Could not resolve all Firebase dependencies: " + StatusName(status));
  });
}

void AccountController::InitializeAuth(Ref<AccountController> self) {
  // Any thread: the service is taken and subscribed here, and handed to the screen on the main
  // thread before the handler first runs there.
  auto service = sdk::Auth::DefaultInstance();
  engine::MainThread::Post([self, service] {
    if (self) self->auth = service;
  });
  const int id = service->AddStateChangedListener([self] {
    if (self) self->AuthStateChanged();
  });
  // The id exists only once the subscription is made, so it travels in a second post. If the
  // screen was destroyed in the meantime, its OnDestroy had no listener to remove, and the removal
  // happens here instead.
  engine::MainThread::Post([self, service, id] {
    if (self) {
      self->listenerId_ = id;
      self->listenedTo_ = service;
    } else {
      service->RemoveStateChangedListener(id);
    }
  });
}

void AccountController::OnDestroy() {
  // The lock fails while the post that stores the id has not run yet; that post then finds the
  // screen gone and unsubscribes by itself.
  if (auto a = listenedTo_.lock()) a->RemoveStateChangedListener(listenerId_);
}

void AccountController::AuthStateChanged() {
  if (!auth) return;
  sdk::UserPtr current = auth->CurrentUser();
  // A notification without a change of user stops here. This includes one that comes after the
  // Google or social flow has already stored the same user.
  if (current == user) return;
  const bool signedIn = current != nullptr;
  // Logged before `user` is overwritten, as the old id is not held here afterwards.
  if (!signedIn && user) Debug::Log("Signed out " + user->UserId());
  user = current;
  if (signedIn) {
    Debug::Log("Signed in " + user->UserId());
    // Just a flag: Update does the panel and record work on a following frame.
    isSignIn = true;
  }
}

void AccountController::Update() {
  // Nothing in this class sets `isSigned` back, so the hand-over below runs at most once for a
  // screen. Later sign-ins rely on the continuations of the flows, which open the profile and
  // fetch the record themselves.
  if (!isSignIn || isSigned) return;
  isSigned = true;
  // A sign-out asked for through the record holder is carried out here, in place of the hand-over:
  // the session just reported is ended and LogOut clears the request.
  if (store && store->isLogout) {
    isSignIn = false;
    LogOut();
    return;
  }
  // The user can be null again if a sign-out was reported between the handler and this frame.
  if (user) CopyIdentity(*user);
  OpenProfilePanel();
  SetLoading(false);
  if (store) store->GetUserData();
}

// --- Panels and the message box -------------------------------------------------------------

void AccountController::ShowPanel(const Ref<engine::GameObject>& panel) {
  // One pass shows the chosen panel and hides the others, skipping panels that are not set. A null
  // `panel` matches none of them, so it hides all four.
  for (const Ref<engine::GameObject>* p : {&loginPanel, &signupPanel, &profilePanel, &forgetPasswordPanel})
    if (*p) (*p)->SetActive(*p == panel);
}

void AccountController::OpenLoginPanel() { ShowPanel(loginPanel); }
void AccountController::OpenSignUpPanel() { ShowPanel(signupPanel); }
void AccountController::OpenProfilePanel() { ShowPanel(profilePanel); }
void AccountController::OpenForgetPassPanel() { ShowPanel(forgetPasswordPanel); }

void AccountController::showNotificationMessage(const std::string& title, const std::string& message) {
  // There is one box and no queue: a new message replaces the one on show.
  if (notif_Title_Text) notif_Title_Text->text = title;
  if (notif_Message_Text) notif_Message_Text->text = message;
  if (notificationPanel) notificationPanel->SetActive(true);
}

void AccountController::CloseNotif_Panel() {
  if (notif_Title_Text) notif_Title_Text->text = "";
  if (notif_Message_Text) notif_Message_Text->text = "";
  if (notificationPanel) notificationPanel->SetActive(false);
}

void AccountController::SetLoading(bool shown) {
  if (loadingPanel) loadingPanel->SetActive(shown);
}

std::string AccountController::GetErrorMessage(sdk::AuthError code) {
  switch (code) {
    case sdk::AuthError::AccountExistsWithDifferentCredentials:
      return "Account Not Exist";
    case sdk::AuthError::EmailAlreadyInUse:
      return "Your Email Already in Use";
    case sdk::AuthError::InvalidEmail:
      return "Your Email Invalid";
    case sdk::AuthError::WrongPassword:
      return "Wrong Password";
    case sdk::AuthError::WeakPassword:
      return "Password So Weak";
    case sdk::AuthError::MissingEmail:
      return "Your Email Missing ";
    case sdk::AuthError::MissingPassword:
      return "Missing Password";
    // Codes without a case end here, among them the ones ShowErrors reports in the service's own
    // words. A new code that should not send the player to sign up needs a case above or a place
    // in that list.
    default:
      return "Account Not Exist Please Create New Account";
  }
}

void AccountController::ShowErrors(const std::vector<sdk::ServiceError>& errors) {
  for (const sdk::ServiceError& e : errors) {
    const auto code = static_cast<sdk::AuthError>(e.code);
    // A failure of the service itself, or a field it cannot take, is not the player's missing
    // account: telling them to create one could make them start over. Its own message says what.
    // Nor is a lock-out after wrong passwords: its message says when to try again.
    const bool ownMessage = code == sdk::AuthError::Failure || code == sdk::AuthError::InputTooLong ||
                            code == sdk::AuthError::TooManyRequests;
    // What the player typed wrong is no fault of the game; storage or token trouble is.
    const bool fault = code == sdk::AuthError::Failure || code == sdk::AuthError::InvalidCredential;
    // Log level and text on screen are decided separately: TooManyRequests shows the service's
    // message but is logged as an ordinary line, while Failure shows its message and is logged as
    // an error.
    if (fault)
      Debug::LogError("Account: " + e.message);
    else
      Debug::Log("Account: " + e.message);
    showNotificationMessage("Error", ownMessage ? e.message : GetErrorMessage(code));
  }
}

// The fallback is whatever `imageUrl` holds now. The Google flow can set it to an empty string, so
// the result may be empty too.
std::string AccountController::CheckImageUrl(const std::string& url) const { return url.empty() ? imageUrl : url; }

// Writes into the record in place and does not store it anywhere; fetching or saving is up to the
// caller, after this call.
void AccountController::CopyIdentity(const sdk::User& who, const std::string* picture) {
  if (!store) return;
  GameData& record = store->data;
  record.UName = who.DisplayName();
  record.UEmail = who.Email();
  record.UID = who.UserId();
  // A given `picture` wins even when it is empty; the fallback of CheckImageUrl applies just to
  // the service's own photo address.
  record.UImageURL = picture ? *picture : CheckImageUrl(who.PhotoUrl());
}

void AccountController::ClearForms() {
  for (const Ref<render::InputField>* f :
       {&loginEmail, &loginPassword, &signupEmail, &signupPassword, &signupCPassword, &signupUserName})
    if (*f) (*f)->SetText("");
}

// --- E-mail login, sign-up and reset --------------------------------------------------------

void AccountController::LoginUser() {
  const std::string email = FieldText(loginEmail), password = FieldText(loginPassword);
  // Stops a wholly empty form only. With one field filled the call goes out, and a refusal comes
  // back through ShowErrors, which can name the missing part.
  if (email.empty() && password.empty()) {
    showNotificationMessage("Error", kFieldsEmpty);
    return;
  }
  SignInUser(email, password);
}

void AccountController::SignInUser(const std::string& email, const std::string& password) {
  if (!auth) {
    showNotificationMessage("Error", "The account service is not ready yet; try again in a moment.");
    return;
  }
  // Raised after the `auth` check, so the early return cannot leave the overlay on screen.
  SetLoading(true);
  Ref<AccountController> self(this);
  auth->SignInWithEmailAndPasswordAsync(email, password).ContinueWithOnMainThread([self](const auto& t) {
    AccountController* c = self.get();
    if (!c) return;
    // Taken down before the outcome is looked at, so a cancel, an error and a success all leave
    // the overlay off.
    c->SetLoading(false);
    if (t.IsCanceled()) return;
    if (t.IsFaulted()) return c->ShowErrors(t.Errors());
    // The result is read after the cancel and fault tests, since only a completed sign-in carries
    // a user.
    const sdk::UserPtr& signedIn = t.Result();
    Debug::Log("User signed in successfully: " + signedIn->DisplayName() + " (" + signedIn->UserId() + ")");
    // `user` is left to AuthStateChanged in this flow; the identity comes straight from the
    // result, so it does not depend on when that handler runs.
    c->CopyIdentity(*signedIn);
    c->OpenProfilePanel();
    if (c->store) c->store->GetUserData();
  });
}

void AccountController::SignUpUser() {
  const std::string email = FieldText(signupEmail), password = FieldText(signupPassword), confirm = FieldText(signupCPassword),
                    name = FieldText(signupUserName);
  if (email.empty() && password.empty() && confirm.empty() && name.empty()) {
    showNotificationMessage("Error", kFieldsEmpty);
    return;
  }
  // Compared here because the service receives a single password: "abc" with an empty confirmation
  // stops at this point and no account is made.
  if (password != confirm) {
    showNotificationMessage("Error", "Password Not Match!");
    return;
  }
  CreateUser(email, password, name);
}

void AccountController::CreateUser(const std::string& email, const std::string& password, const std::string& Username) {
  if (!auth) {
    showNotificationMessage("Error", "The account service is not ready yet; try again in a moment.");
    return;
  }
  SetLoading(true);
  Ref<AccountController> self(this);
  // `Username` is captured by value, as the caller's string is gone by the time the answer comes.
  auth->CreateUserWithEmailAndPasswordAsync(email, password).ContinueWithOnMainThread([self, Username](const auto& t) {
    AccountController* c = self.get();
    if (!c) return;
    // The failing exits take the overlay down themselves. On success it stays up through the
    // second call, and UpdateUserProfile removes it.
    if (t.IsCanceled()) return c->SetLoading(false);
    if (t.IsFaulted()) {
      c->SetLoading(false);
      return c->ShowErrors(t.Errors());
    }
    Debug::Log("Firebase user created successfully: " + t.Result()->DisplayName() + " (" + t.Result()->UserId() + ")");
    c->UpdateUserProfile(Username);
  });
}

void AccountController::UpdateUserProfile(const std::string& UserName) {
  // Asks the service rather than reading `user`, which the state-changed handler may not have
  // filled yet.
  sdk::UserPtr current = auth ? auth->CurrentUser() : nullptr;
  if (!current) {
    SetLoading(false);
    return;
  }
  Ref<AccountController> self(this);
  // Capturing `current` ties the rest to the account being updated: the identity copied below is
  // that account's, even if the service's current user changes meanwhile.
  current->UpdateUserProfileAsync({UserName, account_settings::kDefaultProfilePictureUrl})
      .ContinueWithOnMainThread([self, current](const sdk::ServiceTask<void>& t) {
        AccountController* c = self.get();
        if (!c) return;
        c->SetLoading(false);
        if (t.IsCanceled()) return;
        if (t.IsFaulted()) return c->ShowErrors(t.Errors());
        Debug::Log("User profile updated successfully.");
        c->showNotificationMessage("Alert", "Account Successfully Created");
        // Copied after the update has succeeded, so the record can take the new display name. A
        // fresh account is then saved, where the sign-in flows fetch; `isTest` skips the save.
        c->CopyIdentity(*current);
        if (c->store && !c->store->isTest) c->store->SaveUserData();
        c->ClearForms();
        // The new account is signed in: its profile shows under the message (on the first sign-in
        // of the screen the per-frame hand-over would open it; a later one would leave the form).
        c->OpenProfilePanel();
      });
}

void AccountController::forgetPass() {
  const std::string email = FieldText(forgetPassEmail);
  if (email.empty()) {
    showNotificationMessage("Error", kFieldsEmpty);
    return;
  }
  PasswordResetEmail(email);
}

void AccountController::PasswordResetEmail(const std::string& email) {
  if (!auth) {
    showNotificationMessage("Error", "The account service is not ready yet; try again in a moment.");
    return;
  }
  // This flow does not raise the overlay, so its exits have none to clear.
  Ref<AccountController> self(this);
  auth->SendPasswordResetEmailAsync(email).ContinueWithOnMainThread([self](const sdk::ServiceTask<void>& t) {
    AccountController* c = self.get();
    if (!c || t.IsCanceled()) return;
    if (t.IsFaulted()) return c->ShowErrors(t.Errors());
    Debug::Log("Password reset email sent successfully.");
    c->showNotificationMessage("Alert", "Password Reset Email Successfully Sent");
  });
}

// --- Google-style and social sign-in --------------------------------------------------------

void AccountController::GoogleSignInClick() {
  SetLoading(true);
  // Filled in completely before SignIn is called. The three settings after the copy change the
  // static configuration, not the screen's own.
  sdk::GoogleSignIn::Configuration = configuration;
  sdk::GoogleSignIn::Configuration.UseGameSignIn = false;
  sdk::GoogleSignIn::Configuration.RequestEmail = true;
  // The ID token is what the second step below trades for a credential of the authentication
  // service.
  sdk::GoogleSignIn::Configuration.RequestIdToken = true;
  Ref<AccountController> self(this);
  sdk::GoogleSignIn::DefaultInstance()->SignIn().ContinueWithOnMainThread(
      [self](const sdk::ServiceTask<sdk::GoogleSignInUser>& t) {
        AccountController* c = self.get();
        if (!c) return;
        if (t.IsFaulted()) {
          c->SetLoading(false);
          const auto errors = t.Errors();
          // A faulted task may come without an error list, in which case its general text is
          // shown.
          return c->showNotificationMessage("Error", errors.empty() ? t.ErrorText() : errors.front().message);
        }
        if (t.IsCanceled()) {
          c->SetLoading(false);
          return c->showNotificationMessage("Error", "GoogleLogin Cancel");
        }
        const sdk::GoogleSignInUser& google = t.Result();
        // An address without a scheme, such as "//host/p.png", becomes an empty string here and is
        // what the record receives at the end of this flow.
        c->imageUrl = IsAbsoluteUrl(google.ImageUrl) ? google.ImageUrl : std::string();
        if (!c->auth) {
          c->SetLoading(false);
          return c->showNotificationMessage("Error", "The account service is not ready yet; try again in a moment.");
        }
        // Second step: the overlay raised at the click is still up and comes down when this call
        // ends.
        c->auth->SignInWithCredentialAsync(sdk::GoogleAuthProvider::GetCredential(google.IdToken))
            .ContinueWithOnMainThread([self](const sdk::ServiceTask<sdk::UserPtr>& in) {
              AccountController* ctl = self.get();
              if (!ctl) return;
              ctl->SetLoading(false);
              if (in.IsCanceled()) return ctl->showNotificationMessage("Error", "SignInWithCredentialAsync was canceled.");
              if (in.IsFaulted()) {
                Debug::LogError("Account: " + in.ErrorText());
                return ctl->showNotificationMessage("Error", in.ErrorText());
              }
              // Remembers which provider signed in, so that LogOut knows whom else to sign out,
              // even in a later run of the game.
              PlayerPrefs::SetInt("GoogleLogOut", 1);
              PlayerPrefs::Save();
              // Set here directly, which makes a later notification for the same user a no-op in
              // AuthStateChanged; this flow therefore opens the profile itself.
              ctl->user = ctl->auth->CurrentUser();
              if (ctl->user) ctl->CopyIdentity(*ctl->user, &ctl->imageUrl);
              if (ctl->store) ctl->store->GetUserData();
              ctl->OpenProfilePanel();
            });
      });
}

void AccountController::SocialSignIn_Click() {
  Ref<AccountController> self(this);
  sdk::SocialNetwork::DefaultInstance()->LogInWithReadPermissions(
      {"public_profile", "email"}, [self](sdk::SocialResultPtr) {
        AccountController* c = self.get();
        if (!c) return;
        c->SetLoading(true);
        auto social = sdk::SocialNetwork::DefaultInstance();
        const auto token = social->CurrentAccessToken();
        // The outcome is read from the network's state, not from the result argument. A login that
        // was given up has no token and ends without a message.
        if (!social->IsLoggedIn() || !token) return c->SetLoading(false);
        // For the user id "42" the address ends in "/42/picture?type=large&width=100&height=100".
        c->imageUrl = std::string(account_settings::kSocialPictureHost) + "/" + token->UserId +
                      "/picture?type=large&width=100&height=100";
        c->SocialAuth(token->TokenString);
      });
}

void AccountController::SocialAuth(const std::string& accessToken) {
  if (!auth) {
    // SocialSignIn_Click has already raised the overlay when it gets here, so it has to come down
    // on this exit as well.
    SetLoading(false);
    return;
  }
  Ref<AccountController> self(this);
  auth->SignInWithCredentialAsync(sdk::SocialAuthProvider::GetCredential(accessToken))
      .ContinueWithOnMainThread([self](const sdk::ServiceTask<sdk::UserPtr>& t) {
        AccountController* c = self.get();
        if (!c) return;
        c->SetLoading(false);
        if (t.IsCanceled()) return;
        // A refused token (forged, expired) would otherwise leave the player with no word at all.
        if (t.IsFaulted()) return c->ShowErrors(t.Errors());
        PlayerPrefs::SetInt("FacebookLogOut", 1);
        PlayerPrefs::Save();
        c->user = c->auth->CurrentUser();
        // After a click `imageUrl` is the address built from the token. For a login kept from
        // before, started by Start, it still holds its earlier value.
        if (c->user) c->CopyIdentity(*c->user, &c->imageUrl);
        if (c->store) c->store->GetUserData();
        c->OpenProfilePanel();
      });
}

// --- Sign-out -------------------------------------------------------------------------------

void AccountController::LogOut() {
  if (auth) auth->SignOut();
  // The flags set by the two provider flows tell which provider must be signed out too. An e-mail
  // sign-in sets neither, so both tests fail and the service's sign-out is enough.
  if (PlayerPrefs::GetInt("FacebookLogOut") == 1)
    sdk::SocialNetwork::DefaultInstance()->LogOut();
  else if (PlayerPrefs::GetInt("GoogleLogOut") == 1)
    sdk::GoogleSignIn::DefaultInstance()->SignOut();
  // Cleared so that the sign-out of a later e-mail session does not turn to a provider again.
  PlayerPrefs::SetInt("FacebookLogOut", 0);
  PlayerPrefs::SetInt("GoogleLogOut", 0);
  // Marks the request as done; left set, it would make the next screen's Update sign the player
  // out again.
  if (store) store->isLogout = false;
  PlayerPrefs::SetString("RememberMe", "false");
  if (store) store->ResetOnSignOut();
  // The next player at this phone finds an empty form, not the last one's e-mail and password.
  for (const auto* field : {&loginEmail, &loginPassword, &signupEmail, &signupPassword, &signupCPassword, &signupUserName})
    if (*field) (*field)->SetText("");
  OpenLoginPanel();
}
