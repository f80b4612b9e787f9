#pragma once
// Hands an address to the desktop's browser. True only when it took it: on Linux the opener's
// own answer is awaited (the window library's call reports success even when nothing opened),
// so the game can tell the player instead of doing nothing.
#include <string>

namespace quince::app {
bool OpenInBrowser(const std::string& url);
}
