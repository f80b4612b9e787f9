#pragma once
// The analytics service: named events. The local form appends each event, with the local time, to
// "analytics.log" in the data folder.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace sdk {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void LogEvent(const std::string& name) = 0;

  // Unless one was set, the local file log in the data folder of the moment of first use.
  static std::shared_ptr<Analytics> Default();
  static void SetDefault(std::shared_ptr<Analytics> analytics);
};

class LocalAnalytics final : public Analytics {
 public:
  explicit LocalAnalytics(std::filesystem::path file);
  // One line "YYYY-MM-DD HH:MM:SS<TAB>name"; control characters of the name become blanks, so a
  // name cannot forge a line. A file that cannot be written costs an error line in the log.
  void LogEvent(const std::string& name) override;
  const std::filesystem::path& file() const { return file_; }
  // engine::Paths::DataDir() / "analytics.log".
  static std::filesystem::path DefaultFile();

 private:
  std::filesystem::path file_;
  std::mutex mutex_;
};

}  // namespace sdk
