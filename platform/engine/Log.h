#pragma once
// Plain text log lines, information or error. Kept in memory (tests read them), echoed when echo
// is on (to stderr, or to the echo sink the platform installs: SDL_Log, which is logcat on the
// phone) and written to the log file when one is open (LogFile.h).
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

struct LogLine {
  bool error = false;
  std::string text;
};

class Debug {
 public:
  static void Log(std::string text);
  static void LogError(std::string text);
  // A copy: lines may be written from other threads.
  static std::vector<LogLine> Lines();
  static bool Contains(const std::string& text);
  static void Clear();
  // Echo to stderr: every line, or (errorsOnly) error lines only.
  static void SetEcho(bool echo, bool errorsOnly = false);
  // Where echoed lines go instead of stderr (empty: back to stderr). Called under the log's lock.
  static void SetEchoSink(std::function<void(bool error, const std::string& text)> sink);
  static void SetCapacity(std::size_t maxLines);
};

}  // namespace engine
