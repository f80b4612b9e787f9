#pragma once
// Opens an address of the menus (the store page, the privacy policy) in the browser; when none
// opens, the player is told so, with the address, instead of nothing happening.
#include <string>

namespace links {
// False when no browser took the address (the player was told).
bool Open(const std::string& url);
inline constexpr const char* kNoBrowser = "No browser could be opened. The page is at";
}  // namespace links
