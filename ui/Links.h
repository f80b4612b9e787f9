#pragma once
// Addresses the menus open. Settings, kept in one place so a release build can change them.
#include <string>

namespace links {
inline std::string storePage = "market://details?id=quince.game";
inline std::string privacyPolicy = "https://quince.game/privacy";
}  // namespace links
