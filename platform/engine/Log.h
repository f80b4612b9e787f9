#pragma once
// Plain text log lines, information or error. Kept in memory (tests read them) and echoed to
// stderr when echo is on.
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
  static void SetCapacity(std::size_t maxLines);
};

}  // namespace engine
