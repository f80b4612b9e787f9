#pragma once
// The account screen: a window over the menu ("Account") with the four account panels, the message
// box and the busy overlay, run by an AccountController on the canvas that holds the window (so it
// hands over a restored session every frame, whether the window is open or not).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/sdk/LocalIdentity.h"

class AccountController;
class RecordStore;

namespace quince::app {

struct AccountScreen {
  engine::Ref<AccountController> controller;
  engine::Ref<engine::GameObject> window;
  void Open() const;
};

// Builds the screen on `canvas` (a screen canvas over the menu, which stays active), with the login
// panel shown and the window closed; the screen copies the signed-in identity into `store`'s record.
AccountScreen BuildAccountScreen(engine::GameObject* canvas, RecordStore* store);

// The names the scenario runner and the gallery find the screen's parts by.
namespace account_names {
inline constexpr const char* kWindow = "Account";
inline constexpr const char* kChooserCanvas = "IdentityChooser";
}  // namespace account_names

// The small list over the game that the local sign-in shows: one button per player and Cancel.
// Made on its own canvas in the current scene when a sign-in asks.
void BuildIdentityChooser(std::string_view provider, const std::vector<sdk::IdentityAccount>& players,
                          std::function<void(std::optional<std::string>)> answer);

// What every run of the game needs for the account and social features: the chooser above and
// the picture decoder for downloads.
void InstallAccountServices();

}  // namespace quince::app
