#include "app/OpenInBrowser.h"

#include <SDL.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace quince::app {

bool OpenInBrowser(const std::string& url) {
#if defined(__linux__) && !defined(__ANDROID__)
  // xdg-open hands the address on and exits: 0 when a handler took it. The address is one
  // argument of its own (no shell); Application::OpenURL has checked its scheme.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#else
  return SDL_OpenURL(url.c_str()) == 0;
#endif
}

}  // namespace quince::app
