#pragma once
// The account screen in scenarios: starting in the main menu, typing into the account forms,
// pressing buttons, answering the sign-in chooser, and the account part of the result.
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Json.h"

namespace scenario_account {

using FrameRunner = std::function<void(int frames)>;

// The account form fields a scenario can type into, by the account screen's own names.
inline constexpr const char* kFields[] = {"loginEmail",     "loginPassword",   "signupEmail",  "signupPassword",
                                          "signupCPassword", "signupUserName", "forgetPassEmail"};
bool IsField(const std::string& name);

// Loads the program's main menu (build index 1) and lets the account service start.
bool OpenMenu(const FrameRunner& frames, std::string& why);
bool Type(const std::string& field, const std::string& text, std::string& why);
// Clicks the button at that object path ("Canvas/Buttons/Account"), then waits for the account
// services as Settle does.
bool Press(const std::string& path, const FrameRunner& frames, std::string& why);
// Answers the open sign-in chooser with a player's id, or cancels it (nullopt).
bool Answer(const std::optional<std::string>& playerId, const FrameRunner& frames, std::string& why);
// Runs frames until the account services have nothing in hand: password hashes, the record
// fetch, picture downloads and the answers they post.
void Settle(const FrameRunner& frames);

// {"signedIn", "userId", "name", "email"} of the player's record with the account panel on show
// ("panel"), and the message box {"shown", "title", "message"}.
engine::Json AccountResult();
engine::Json NotificationResult();

}  // namespace scenario_account
