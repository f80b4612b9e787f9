#pragma once
// The account screen of the main menu: four panels (login, sign-up, profile, forgotten password),
// one shown at a time, the message box ("Error" / "Alert") and the busy overlay. It runs the
// e-mail, Google-style and social sign-in flows against the authentication service, copies the
// signed-in identity into the player's record and fetches that user's record, and signs out.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"
#include "platform/render/Selectable.h"
#include "platform/sdk/Auth.h"
#include "platform/sdk/GoogleSignIn.h"

class RecordStore;

class AccountController : public engine::Behaviour {
 public:
  // The record holder, handed down by the screen's builder: the identity is copied into its record,
  // which is fetched at sign-in and reset at sign-out. Without one the screen only signs in and out.
  engine::Ref<RecordStore> store;
  engine::Ref<engine::GameObject> loginPanel, signupPanel, profilePanel, forgetPasswordPanel;
  engine::Ref<engine::GameObject> notificationPanel;
  engine::Ref<engine::GameObject> loadingPanel;
  engine::Ref<render::InputField> loginEmail, loginPassword;
  engine::Ref<render::InputField> signupEmail, signupPassword, signupCPassword, signupUserName;
  engine::Ref<render::InputField> forgetPassEmail;
  engine::Ref<render::Text> notif_Title_Text, notif_Message_Text;
  // The picture address used when the service has none; the Google and social flows set it to
  // their own picture.
  std::string imageUrl;
  // Shown on the login panel; not consulted.
  engine::Ref<render::Toggle> rememberMe;

  std::shared_ptr<sdk::Auth> auth;
  sdk::UserPtr user;
  sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::UnavailableOther;
  std::string GoogleWebAPI;
  sdk::GoogleSignInConfiguration configuration;
  bool isSignIn = false;
  bool isSigned = false;

  AccountController();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OpenLoginPanel();
  void OpenSignUpPanel();
  void OpenProfilePanel();
  void OpenForgetPassPanel();
  void LoginUser();
  void SignUpUser();
  void forgetPass();
  void GoogleSignInClick();
  void SocialSignIn_Click();
  void LogOut();
  void CloseNotif_Panel();
  void showNotificationMessage(const std::string& title, const std::string& message);
  void SignInUser(const std::string& email, const std::string& password);
  void CreateUser(const std::string& email, const std::string& password, const std::string& Username);
  void UpdateUserProfile(const std::string& UserName);
  void PasswordResetEmail(const std::string& email);
  void SocialAuth(const std::string& accessToken);
  static std::string GetErrorMessage(sdk::AuthError code);
  std::string CheckImageUrl(const std::string& url) const;

  // Takes the service and subscribes the state-changed handler; runs on the dependency check's
  // background thread.
  static void InitializeAuth(engine::Ref<AccountController> self);
  void AuthStateChanged();

 private:
  void ShowPanel(const engine::Ref<engine::GameObject>& panel);
  void SetLoading(bool shown);
  // The user's identity into the player's record; `picture` replaces the service's photo address.
  void CopyIdentity(const sdk::User& who, const std::string* picture = nullptr);
  // One "Error" per error of a failed call, the last one staying in the box.
  void ShowErrors(const std::vector<sdk::ServiceError>& errors);
  void ClearForms();

  int listenerId_ = 0;
  std::weak_ptr<sdk::Auth> listenedTo_;
};
