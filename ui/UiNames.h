#pragma once
// The names the game's code finds interface objects by, in one place.
#include <cmath>
#include <string>
#include <string_view>

namespace ui_names {

// Canvases.
inline constexpr std::string_view kCanvasGlobal = "CanvasGlobal";  // the popups over map and level
inline constexpr std::string_view kCanvas = "Canvas";              // the level's HUD and its own popups

// Popups under "CanvasGlobal".
inline constexpr std::string_view kMenuPlay = "MenuPlay";
inline constexpr std::string_view kMenuPause = "MenuPause";
inline constexpr std::string_view kMenuComplete = "MenuComplete";
inline constexpr std::string_view kMenuFailed = "MenuFailed";
inline constexpr std::string_view kPreFailed = "PreFailed";
inline constexpr std::string_view kMenuPreGameOver = "MenuPreGameOver";
inline constexpr std::string_view kGemsShop = "GemsShop";
inline constexpr std::string_view kLiveShop = "LiveShop";
inline constexpr std::string_view kBoostShop = "BoostShop";
inline constexpr std::string_view kSettings = "Settings";
inline constexpr std::string_view kBoostInfo = "BoostInfo";
inline constexpr std::string_view kReward = "Reward";
inline constexpr std::string_view kRate = "Rate";
inline constexpr std::string_view kPurchaseNotice = "PurchaseNotice";  // no payment in this build
inline constexpr std::string_view kQuit = "Quit";
inline constexpr std::string_view kQuitPanel = "QuitPanel";  // the question before the game quits
// Popups under the level's "Canvas".
inline constexpr std::string_view kPrePlay = "PrePlay";
inline constexpr std::string_view kMenuGameOver = "MenuGameOver";

// Animation clips of a popup.
inline constexpr std::string_view kShowClip = "show";
inline constexpr std::string_view kHideClip = "hide";
inline constexpr std::string_view kBannerClip = "bannerFailed";

// The shade behind a popup, and behind one opened over another popup.
inline constexpr float kShade = 0.55f;
inline constexpr float kShadeOverPopup = 0.9f;

// A price in money: "0.99", "4.99", whole amounts without cents ("5").
inline std::string Money(float price) {
  const long cents = std::lround(static_cast<double>(price) * 100.0);
  std::string s = std::to_string(cents / 100);
  if (cents % 100 != 0) s += "." + std::string(cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
  return s;
}

}  // namespace ui_names
