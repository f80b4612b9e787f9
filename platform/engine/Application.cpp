/*
 * Each address passes a filter, is recorded, and then goes to a replaceable opener or, when none
 * is set, to the log. The opener and the list of accepted addresses are function-local statics,
 * built on first use and shared by all callers.
 */
#include "platform/engine/Application.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {
std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}
std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
}
bool AllowedScheme(const std::string& url) {
  std::string lower = url.substr(0, 9);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* scheme : {"https://", "http://", "mailto:", "market://"})
    if (lower.rfind(scheme, 0) == 0) return true;
  return false;
}
}  // namespace

bool Application::OpenURL(const std::string& url) {
  // Bytes are compared unsigned, so UTF-8 above 0x7F passes while spaces and control characters
  // are refused.
  const bool printable = std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 0x20 && c != 0x7F; });
  if (url.empty() || !printable || !AllowedScheme(url)) {
    Debug::LogError("Not opening \"" + url + "\": only http, https, mailto and market addresses are opened.");
    return false;
  }
  // Recorded before the opener runs, so an address it fails to open is listed too.
  Opened().push_back(url);
  if (!Opener()) {
    Debug::Log("Open URL: " + url);
    return true;
  }
  if (!Opener()(url)) {
    Debug::LogError("Could not open " + url + ".");
    return false;
  }
  return true;
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }
const std::vector<std::string>& Application::openedURLs() { return Opened(); }
void Application::ClearOpenedURLs() { Opened().clear(); }
void Application::Quit() { Engine::Get().Quit(); }

}  // namespace engine
