/*
 * Brings the account and social screens into the state to be pictured by filling the real
 * controllers' fields and calling their handlers. The screens share a few steps: OpenAccount loads
 * the menu and shows the window, SignUp creates an account through it, and LogInWithFriends signs
 * in from the game scene. Since results arrive over several frames, WaitFor runs frames until a
 * visible condition holds and throws NotReached if it does not. Later steps rely on that, for
 * example closing a notification only once it is shown.
 */
#include "gallery/AccountScreens.h"

#include <chrono>
#include <thread>

#include "gallery/Gallery.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/sdk/GameServer.h"
#include "services/RecordStore.h"
#include "progress/InitScript.h"
#include "services/SocialController.h"
#include "ui/account/AccountController.h"
#include "ui/account/IdentityChooser.h"
#include "session/LevelManager.h"

namespace gallery {
namespace {

// Sign-ins hash passwords and fetch pictures on background threads: frames run with a little real
// time between them until `done`.
void WaitFor(Stage& stage, const std::function<bool()>& done, const std::string& what) {
  // The limit is 20 seconds of real time, not a number of frames, because the work awaited runs on
  // other threads. It is tested only after done() has failed, so a condition already met returns
  // without running a frame.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) throw NotReached(what + " did not happen");
    stage.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The window is looked up through its parent's transform and then activated, because the menu may
// hold it hidden. The wait for auth matters to callers, which go on to use the controller at once.
AccountController& OpenAccount(Stage& stage) {
  if (!engine::SceneManager::LoadScene(1)) throw NotReached("there is no main menu");
  stage.Frames(2);
  engine::GameObject* root = engine::GameObject::Find("CanvasGlobal");
  auto* c = root ? root->GetComponent<AccountController>() : nullptr;
  engine::Transform* window = root ? root->transform().Find("Account") : nullptr;
  if (!c || !window) throw NotReached("the menu has no account screen");
  window->gameObject()->SetActive(true);
  WaitFor(stage, [c] { return c->auth != nullptr; }, "the account service starting");
  stage.Frames(2);
  return *c;
}

bool Shown(const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeSelf(); }

// Fills the form without sending it, so AccountSignUp can picture it as typed while SignUp goes on
// to submit it. Both password fields get the same text.
void FillSignUp(AccountController& c) {
  c.OpenSignUpPanel();
  c.signupEmail->SetText("ada@example.com");
  c.signupPassword->SetText("correct horse");
  c.signupCPassword->SetText("correct horse");
  c.signupUserName->SetText("Ada");
}

// Returns with the notification still open over the profile. AccountCreated pictures exactly that;
// callers that need the profile itself, or a later notification, close it first.
void SignUp(Stage& stage, AccountController& c) {
  FillSignUp(c);
  c.SignUpUser();
  WaitFor(stage, [&c] { return Shown(c.notificationPanel) && Shown(c.profilePanel); }, "the new account");
}

// The profile panel's picture has arrived (the panel is found only while shown).
bool PhotoShown() {
  engine::GameObject* photo = engine::GameObject::Find("CanvasGlobal/Account/Frame/ProfilePanel/Avatar/Photo");
  auto* image = photo ? photo->GetComponent<render::Image>() : nullptr;
  return image && image->enabled() && image->sprite;
}

// The chooser appears some frames after the sign-in call, so current is waited for before it is
// used.
void AnswerChooser(Stage& stage, const char* playerId) {
  WaitFor(stage, [] { return IdentityChooser::current != nullptr; }, "the sign-in chooser showing");
  IdentityChooser::current->Pick(playerId);
}

}  // namespace

void AccountLogin(Stage& stage) {
  AccountController& c = OpenAccount(stage);
  c.loginEmail->SetText("ada@example.com");
  c.loginPassword->SetText("correct horse");
  stage.Frames(2);
}

void AccountSignUp(Stage& stage) {
  FillSignUp(OpenAccount(stage));
  stage.Frames(2);
}

void AccountForgot(Stage& stage) {
  AccountController& c = OpenAccount(stage);
  c.OpenForgetPassPanel();
  c.forgetPassEmail->SetText("ada@example.com");
  stage.Frames(2);
}

void AccountCreated(Stage& stage) {
  AccountController& c = OpenAccount(stage);
  SignUp(stage, c);
  stage.Frames(2);
}

void AccountProfile(Stage& stage) {
  AccountController& c = OpenAccount(stage);
  SignUp(stage, c);
  c.CloseNotif_Panel();
  WaitFor(stage, PhotoShown, "the profile picture arriving");
  stage.Frames(2);
}

// The account is created first, so the address is known and the password is what differs. The
// sign-up notification is closed before the login; otherwise the last wait would be met by the old
// message.
void AccountWrongPassword(Stage& stage) {
  AccountController& c = OpenAccount(stage);
  SignUp(stage, c);
  c.CloseNotif_Panel();
  c.LogOut();
  c.loginEmail->SetText("ada@example.com");
  c.loginPassword->SetText("wrong horse");
  c.LoginUser();
  WaitFor(stage, [&c] { return Shown(c.notificationPanel); }, "the wrong-password message");
  stage.Frames(2);
}

void AccountChooser(Stage& stage) {
  AccountController& c = OpenAccount(stage);
  c.GoogleSignInClick();
  WaitFor(stage, [] { return IdentityChooser::current != nullptr; }, "the sign-in chooser showing");
  stage.Frames(2);
}

// The profile panel can show before its picture has arrived, so both are waited for.
void AccountGoogleProfile(Stage& stage) {
  AccountController& c = OpenAccount(stage);
  c.GoogleSignInClick();
  AnswerChooser(stage, "1003");
  WaitFor(stage, [&c] { return Shown(c.profilePanel) && PhotoShown(); }, "the profile of the chosen player");
  stage.Frames(2);
}

namespace {
// Signs in through the social controller on the session's player and returns once four friends
// have both a picture and an avatar.
void LogInWithFriends(Stage& stage) {
  LevelManager& session = stage.Game();
  SocialController* social = session.player ? session.player->GetComponent<SocialController>() : nullptr;
  if (!social) throw NotReached("the game scene has no social controller");
  social->CallFBLogin();
  AnswerChooser(stage, "1001");
  WaitFor(
      stage,
      [] {
        int shown = 0;
        // The && yields 0 or 1, so a friend with a picture but no avatar yet adds nothing: four
        // friends with one such give 3, and the wait goes on.
        for (const FriendPtr& f : SocialController::Friends) shown += f->picture && f->avatar;
        return shown == 4;
      },
      "the friends' pictures arriving");
  stage.Frames(3);
}
}  // namespace

void MapWithFriends(Stage& stage) { LogInWithFriends(stage); }

void LevelPopupWithFriends(Stage& stage) {
  LogInWithFriends(stage);
  // The level is stored and loaded before the popups open, so both open on level 1.
  engine::PlayerPrefs::SetInt("OpenLevel", 1);
  LevelManager::THIS->LoadLevel(1);
  stage.Open("MenuPlay");
  stage.Open("Leadboard");
}

// Fills the server with five other players' scores, then signs up the player through the account
// screen and opens the board for level 1.
void LevelPopupServerBoard(Stage& stage) {
  std::shared_ptr<sdk::ServerConnection> server = sdk::GameServer::Connection();
  if (!server) throw NotReached("the game's own server did not start");
  // Players on no device here: the server alone knows their bests of level 1.
  const std::pair<const char*, int> others[] = {{"Mira Stone", 5120}, {"Jonas Reed", 4380}, {"Ines Park", 3950},
                                                {"Tomas Berg", 3100}, {"Lea Frost", 1200}};
  int n = 0;
  for (const auto& [name, score] : others) {
    // The counter gives each account its own address, player1 to player5. The reply is adopted
    // before the name and score are sent, so that they go to the account just made.
    sdk::ServerReply r = server->Call("POST", "/v1/accounts",
                                      {{"email", "player" + std::to_string(++n) + "@example.com"}, {"password", "correct horse"}});
    if (!r.ok()) throw NotReached("a player on the server: " + r.ErrorMessage());
    server->Adopt(r.body);
    server->Call("PATCH", "/v1/me", {{"displayName", name}}, true);
    server->Call("POST", "/v1/levels/1/scores", {{"score", score}}, true);
  }
  // Drops the last of the five accounts before the player signs up through the menu.
  server->Forget();
  AccountController& c = OpenAccount(stage);
  SignUp(stage, c);
  c.CloseNotif_Panel();
  // The player's own best, as a win on this device would keep it.
  for (UScores& s : c.store->data.Uscore)
    if (s.level == 1) s.score = 2500;
  // The server gets the same 2500 as the local record, which by score falls between 3100 and 1200
  // on the board.
  server->Call("POST", "/v1/levels/1/scores", {{"score", 2500}}, true);
  stage.Game();
  engine::PlayerPrefs::SetInt("OpenLevel", 1);
  LevelManager::THIS->LoadLevel(1);
  stage.Open("MenuPlay");
  engine::GameObject& board = stage.Open("Leadboard");
  // The board is filled from a server reply, so the Everyone row group is the sign that it has
  // arrived.
  WaitFor(stage, [&board] { return board.transform().Find("Panel/Rows/Everyone") != nullptr; }, "the server's board");
  stage.Frames(2);
}

}  // namespace gallery
