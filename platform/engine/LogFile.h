#pragma once
// The log kept on disk for a bug report: every line, stamped with the time, in "quince.log" of the
// data folder. When it passes its size it becomes "quince.log.1" (the one before, ".2") and a new
// one starts, so the folder never holds more than three of them. Readable by the owner only.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

class LogFile {
 public:
  // Starts writing to `file` (its folder must exist), appending to what is there. False with
  // *error when it cannot be opened; the game runs on without it.
  static bool Open(const std::filesystem::path& file, std::size_t maxBytes = kDefaultMaxBytes, std::string* error = nullptr);
  static void Close();
  static bool IsOpen();
  // Called by Debug for each line.
  static void Write(bool error, const std::string& text);

  static constexpr std::size_t kDefaultMaxBytes = 256u << 10;
  static constexpr int kKept = 2;  // earlier files beside the current one
};

}  // namespace engine
