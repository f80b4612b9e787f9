/*
 * Gives the current time from one of two states guarded by one mutex: the frozen point while
 * g_fixed holds a value, otherwise the system clock plus g_offset.
 */
#include "platform/engine/WallClock.h"

#include <mutex>
#include <optional>

namespace engine {
namespace {
std::mutex g_mutex;
std::optional<WallClock::time_point> g_fixed;
std::chrono::system_clock::duration g_offset{0};
}  // namespace

WallClock::time_point WallClock::Now() {
  std::lock_guard lock(g_mutex);
  if (g_fixed) return *g_fixed;
  return std::chrono::system_clock::now() + g_offset;
}

void WallClock::SetFixed(time_point t) {
  std::lock_guard lock(g_mutex);
  g_fixed = t;
  g_offset = {};
}

bool WallClock::Advance(std::chrono::seconds delta) {
  std::lock_guard lock(g_mutex);
  using std::chrono::seconds;
  // Repeats the expression from Now() because calling it would lock g_mutex a second time on this
  // thread, which std::mutex does not allow. Fractions of a second are dropped for the range test
  // only.
  const seconds now = std::chrono::duration_cast<seconds>(
      (g_fixed ? *g_fixed : std::chrono::system_clock::now() + g_offset).time_since_epoch());
  // Both sides are far inside the range of seconds, so the test itself cannot overflow.
  if (delta > kLatest - now || delta < kEarliest - now) return false;
  if (g_fixed)
    *g_fixed += delta;
  else
    g_offset += delta;
  return true;
}

void WallClock::UseSystem() {
  std::lock_guard lock(g_mutex);
  g_fixed.reset();
  g_offset = {};
}

bool WallClock::IsFixed() {
  std::lock_guard lock(g_mutex);
  return g_fixed.has_value();
}

}  // namespace engine
