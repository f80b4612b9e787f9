/*
 * Drives the account screen the way a player would and reads back what it shows. Nothing is kept
 * between calls: the controller, the buttons and the chooser are looked up in the live scene when
 * needed. Waiting means running game frames through the caller's runner, with short real sleeps
 * for work on other threads. Press and Answer act and then go through Settle, while Type only
 * changes a field's text and leaves the next frame to the caller.
 */
#include "sim/ScenarioAccount.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "sim/ScenarioRunner.h"
#include "platform/engine/Task.h"
#include "platform/render/Selectable.h"
#include "platform/sdk/Download.h"
#include "platform/sdk/LocalAuth.h"
#include "platform/sdk/RemoteAuth.h"
#include "ui/account/AccountController.h"
#include "services/RecordStore.h"
#include "ui/account/IdentityChooser.h"

namespace scenario_account {
namespace {

// Tries CanvasGlobal before Canvas and gives null when neither carries the controller, as in a
// scene without an account screen, so callers test the result.
AccountController* Controller() {
  for (const char* canvas : {"CanvasGlobal", "Canvas"})
    if (engine::GameObject* go = engine::GameObject::Find(canvas))
      if (auto* c = go->GetComponent<AccountController>()) return c;
  return nullptr;
}

// Frames with a little real time between them, while `busy` holds (at most `limit`).
void RunWhile(const FrameRunner& frames, const std::function<bool()>& busy,
              std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  // The limit counts real time, not game time. Running out of it is not reported: a caller that
  // needs the outcome tests it again, as Answer does.
  const auto until = std::chrono::steady_clock::now() + limit;
  while (busy() && std::chrono::steady_clock::now() < until) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

// The match is exact, letter case included. The scenario reader asks this before a run, so a
// misspelt field is refused before the game starts.
bool IsField(const std::string& name) {
  for (const char* f : kFields)
    if (name == f) return true;
  return false;
}

bool OpenMenu(const FrameRunner& frames, std::string& why) {
  if (!engine::SceneManager::LoadScene(1)) {
    why = "there is no main menu in this program to start in";
    return false;
  }
  // The scene is loaded as a frame ends, so the controller can be looked for only after frames
  // have run.
  frames(2);
  AccountController* c = Controller();
  if (!c) {
    why = "the main menu has no account screen";
    return false;
  }
  RunWhile(frames, [c] { return !c->auth; });
  Settle(frames);  // a session restored from the last run is handed over
  return true;
}

void Settle(const FrameRunner& frames) {
  // Each round lets one link of a chain finish: a chooser's answer, a token sign-in, the record
  // fetch, a picture download.
  for (int round = 0; round < 6; ++round) {
    // The cast gives null for the other kind of service, so just the one in use is waited for.
    if (auto local = std::dynamic_pointer_cast<sdk::LocalAuth>(sdk::Auth::DefaultInstance())) local->WaitIdle();
    if (auto remote = std::dynamic_pointer_cast<sdk::RemoteAuth>(sdk::Auth::DefaultInstance())) remote->WaitIdle();
    sdk::WaitForDownloads();
    engine::WaitForBackgroundWork();
    // These frames hand finished work back to the game, which may start the next link; the next
    // round then waits for that one.
    frames(2);
  }
  if (AccountController* c = Controller())
    RunWhile(frames, [c] { return c->loadingPanel && c->loadingPanel->activeSelf() && !IdentityChooser::current; });
}

bool Type(const std::string& field, const std::string& text, std::string& why) {
  AccountController* c = Controller();
  if (!c) {
    why = "there is no account screen to type into (start in the menu)";
    return false;
  }
  // The names repeat those of kFields; one missing here would pass IsField and then end in "no
  // field named".
  const std::pair<const char*, engine::Ref<render::InputField>*> fields[] = {
      {"loginEmail", &c->loginEmail},         {"loginPassword", &c->loginPassword},
      {"signupEmail", &c->signupEmail},       {"signupPassword", &c->signupPassword},
      {"signupCPassword", &c->signupCPassword}, {"signupUserName", &c->signupUserName},
      {"forgetPassEmail", &c->forgetPassEmail}};
  for (const auto& [name, ref] : fields)
    if (field == name) {
      if (!*ref || !(*ref)->gameObject()->activeInHierarchy()) {
        why = "the field " + field + " is not on screen (open its panel first)";
        return false;
      }
      (*ref)->SetText(text);
      return true;
    }
  why = "no field named " + field;
  return false;
}

bool Press(const std::string& path, const FrameRunner& frames, std::string& why) {
  engine::GameObject* go = engine::GameObject::Find(path);
  auto* button = go ? go->GetComponent<render::Button>() : nullptr;
  if (!button) {
    why = "no button on screen at \"" + path + "\"";
    return false;
  }
  if (!button->IsInteractable()) {
    why = "the button \"" + path + "\" cannot be pressed now";
    return false;
  }
  // The click handlers are called directly, without moving the pointer.
  button->onClick.Invoke();
  frames(1);
  Settle(frames);
  return true;
}

bool Answer(const std::optional<std::string>& playerId, const FrameRunner& frames, std::string& why) {
  // A press may still be opening the chooser, so it gets up to two real seconds to appear.
  RunWhile(frames, [] { return !IdentityChooser::current; }, std::chrono::seconds(2));
  if (!IdentityChooser::current) {
    why = "no sign-in chooser is open";
    return false;
  }
  if (playerId)
    IdentityChooser::current->Pick(*playerId);
  else
    IdentityChooser::current->Cancel();
  frames(1);
  Settle(frames);
  return true;
}

engine::Json AccountResult() {
  engine::Json r = {{"signedIn", false}, {"userId", ""}, {"name", ""}, {"email", ""}, {"panel", ""}};
  if (AccountController* c = Controller())
    for (const auto* p : {&c->loginPanel, &c->signupPanel, &c->profilePanel, &c->forgetPasswordPanel})
      if (*p && (*p)->activeSelf()) r["panel"] = (*p)->name();
  const RecordStore* db = ScenarioRecord();
  // Without a record holder the panel is still reported, next to signedIn false and empty texts.
  if (!db) return r;
  const GameData& d = db->data;
  r["signedIn"] = RecordStore::IsSignedIn(d);
  r["userId"] = d.UID;
  r["name"] = d.UName;
  r["email"] = d.UEmail;
  return r;
}

engine::Json NotificationResult() {
  engine::Json r = {{"shown", false}, {"title", ""}, {"message", ""}};
  AccountController* c = Controller();
  if (!c) return r;
  r["shown"] = c->notificationPanel && c->notificationPanel->activeSelf();
  // The texts are read whether or not the box is on show.
  if (c->notif_Title_Text) r["title"] = c->notif_Title_Text->text;
  if (c->notif_Message_Text) r["message"] = c->notif_Message_Text->text;
  return r;
}

}  // namespace scenario_account
