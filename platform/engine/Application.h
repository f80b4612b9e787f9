#pragma once
// The application as the platform sees it: opening an address in the system's browser or store,
// and quitting.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Application {
 public:
  // Opens http(s), mailto and market addresses through the backend's opener (the system
  // browser); others are refused with an error, since addresses may come from data. Without an
  // opener (headless) the address is only logged. Every accepted address is kept in openedURLs.
  static bool OpenURL(const std::string& url);
  static void SetUrlOpener(std::function<bool(const std::string&)> opener);
  static const std::vector<std::string>& openedURLs();
  static void ClearOpenedURLs();
  // Ends the frame loop after this frame.
  static void Quit();
};

}  // namespace engine
