/*
 * Appends named events to a text file through one shared service, which is made on first request.
 * One global mutex guards the choice of service; each log has its own for the append.
 */
#include "platform/sdk/Analytics.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/WallClock.h"

namespace sdk {
namespace {
std::mutex g_defaultMutex;
std::shared_ptr<Analytics> g_default;
}  // namespace

std::shared_ptr<Analytics> Analytics::Default() {
  std::lock_guard lock(g_defaultMutex);
  // The path is fixed here, and after SetDefault(nullptr) the next call makes a new log.
  if (!g_default) g_default = std::make_shared<LocalAnalytics>(LocalAnalytics::DefaultFile());
  return g_default;
}

void Analytics::SetDefault(std::shared_ptr<Analytics> analytics) {
  std::lock_guard lock(g_defaultMutex);
  g_default = std::move(analytics);
}

LocalAnalytics::LocalAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path LocalAnalytics::DefaultFile() { return engine::Paths::DataDir() / "analytics.log"; }

void LocalAnalytics::LogEvent(const std::string& name) {
  std::string clean = name;
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  const std::time_t t = std::chrono::system_clock::to_time_t(engine::WallClock::Now());
  std::tm local{};
  // Fills our own struct, so it can run before the lock.
  localtime_r(&t, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);

  std::lock_guard lock(mutex_);
  if (!engine::AppendToFile(file_, std::string(when) + '\t' + clean + '\n')) engine::Debug::LogError("Analytics event \"" + clean + "\" not written to " + file_.string() + ".");
}

}  // namespace sdk
