#pragma once
// An account screen in a fresh data folder: the record holder, an AccountController with its four
// panels, forms, message box and busy overlay (plain objects, no looks), the local services with
// the cheapest hash settings, and a chooser the test answers.
#include <sodium.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/render/PictureDecoder.h"
#include "platform/render/RectTransform.h"
#include "platform/sdk/DefaultServices.h"
#include "platform/sdk/Download.h"
#include "platform/sdk/LocalAuth.h"
#include "platform/sdk/LocalIdentity.h"
#include "sdk/CloudTestSupport.h"
#include "ui/account/AccountController.h"
#include "services/RecordStore.h"

namespace quince::test {

class AccountTest : public CloudTest {
 protected:
  AccountTest() {
    engine::PlayerPrefs::Reload();
    sdk::ResetDefaultServices();
    UseFastAuth();
    // Pictures need no real decoding here: any bytes become a 128-pixel square.
    render::SetPictureDecoder([](std::string_view, const std::string& name, std::string&) {
      return render::Sprites::FromPixels(name, 128, 128, std::vector<std::uint8_t>(128 * 128 * 4, 200));
    });
    sdk::LocalIdentity::SetChooser([this](std::string_view provider, const std::vector<sdk::IdentityAccount>&,
                                          auto answer) {
      ++choosersShown;
      chooserProvider = std::string(provider);
      pendingAnswer = answer;
      if (autoPick) answer(*autoPick);
    });
    db = engine::GameObject::Create("FirebaseDB")->AddComponent<RecordStore>();
    db->isTest = true;
  }
  ~AccountTest() override {
    sdk::LocalIdentity::SetChooser(nullptr);
    render::SetPictureDecoder(nullptr);
    engine::Engine::Reset();
    sdk::WaitForDownloads();
    sdk::ResetDefaultServices();
  }

  void UseFastAuth() {
    auto s = sdk::LocalAuth::DefaultSettings();
    s.hashOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    s.hashMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    sdk::Auth::SetDefaultInstance(sdk::LocalAuth::Create(s));
  }

  static engine::GameObject* Child(engine::GameObject* parent, const char* name) {
    return engine::GameObject::Create(name, &parent->transform());
  }
  static render::InputField* Field(engine::GameObject* panel, const char* name) {
    return Child(panel, name)->AddComponent<render::InputField>();
  }

  // The screen, started, with the service subscribed.
  AccountController& Screen() {
    engine::GameObject* root = engine::GameObject::Create("AccountScreen");
    root->AddComponent<render::RectTransform>();
    c = root->AddComponent<AccountController>();
    c->store = db;
    c->loginPanel = Child(root, "LoginPanel");
    c->signupPanel = Child(root, "SignupPanel");
    c->profilePanel = Child(root, "ProfilePanel");
    c->forgetPasswordPanel = Child(root, "ForgetPasswordPanel");
    c->notificationPanel = Child(root, "NotificationPanel");
    c->loadingPanel = Child(root, "LoadingPanel");
    c->loginEmail = Field(c->loginPanel.get(), "Email");
    c->loginPassword = Field(c->loginPanel.get(), "Password");
    c->signupEmail = Field(c->signupPanel.get(), "Email");
    c->signupPassword = Field(c->signupPanel.get(), "Password");
    c->signupCPassword = Field(c->signupPanel.get(), "Confirm");
    c->signupUserName = Field(c->signupPanel.get(), "Name");
    c->forgetPassEmail = Field(c->forgetPasswordPanel.get(), "Email");
    c->notif_Title_Text = Child(c->notificationPanel.get(), "Title")->AddComponent<render::Text>();
    c->notif_Message_Text = Child(c->notificationPanel.get(), "Message")->AddComponent<render::Text>();
    for (auto* p : {&c->signupPanel, &c->profilePanel, &c->forgetPasswordPanel, &c->notificationPanel, &c->loadingPanel})
      (*p)->SetActive(false);
    EXPECT_TRUE(Settle([&] { return c->auth != nullptr; }));
    return *c;
  }

  // Runs frames, with a little real time between them for the services' threads, until `done`.
  bool Settle(const std::function<bool()>& done, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      StepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Lets the queued work of every service finish and its answers arrive.
  void Drain() {
    for (int i = 0; i < 5; ++i) {
      if (auto a = std::dynamic_pointer_cast<sdk::LocalAuth>(sdk::Auth::DefaultInstance())) a->WaitIdle();
      sdk::WaitForDownloads();
      engine::WaitForBackgroundWork();
      StepFrames(1);
    }
  }

  bool Shown(const engine::Ref<engine::GameObject>& panel) const { return panel && panel->activeSelf(); }
  std::string Title() const { return c->notif_Title_Text->text; }
  std::string Message() const { return c->notif_Message_Text->text; }
  // The box shows something (or, with `none`, waits for the screen to be idle and says whether).
  bool BoxShown() { return Settle([&] { return Shown(c->notificationPanel); }, 5); }

  void FillSignUp(const std::string& email, const std::string& password, const std::string& confirm,
                  const std::string& name) {
    c->signupEmail->SetText(email);
    c->signupPassword->SetText(password);
    c->signupCPassword->SetText(confirm);
    c->signupUserName->SetText(name);
  }
  void SignUpAda() {
    c->OpenSignUpPanel();
    FillSignUp("ada@example.com", "correct horse", "correct horse", "Ada");
    c->SignUpUser();
    ASSERT_TRUE(BoxShown());
    ASSERT_EQ(Message(), "Account Successfully Created");
    c->CloseNotif_Panel();
  }

  RecordStore* db = nullptr;
  AccountController* c = nullptr;
  int choosersShown = 0;
  std::string chooserProvider;  // the provider the last chooser was for
  std::optional<std::string> autoPick = std::string("1001");
  std::function<void(std::optional<std::string>)> pendingAnswer;
};

}  // namespace quince::test
