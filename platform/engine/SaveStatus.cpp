/*
 * Tracks which stores' last save failed, in one process-wide set behind a mutex. Report and Drop
 * change that set, and the pending notice follows it: raised when the set stops being empty,
 * withdrawn when it empties again. TakeNotice hands the notice out and clears it in one locked
 * step, so two callers cannot both get it.
 */
#include "platform/engine/SaveStatus.h"

#include <mutex>
#include <set>

namespace engine {
namespace {
struct State {
  std::mutex mutex;
  std::set<std::string, std::less<>> failing;
  bool noticeDue = false;
  std::string lastError;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void SaveStatus::Report(std::string_view store, bool ok, std::string_view why) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (ok) {
    if (auto it = s.failing.find(store); it != s.failing.end()) s.failing.erase(it);
    if (s.failing.empty()) s.noticeDue = false;
    return;
  }
  // Tested before the insert, so a second store that fails while the first still does raises no
  // new notice.
  if (s.failing.empty()) s.noticeDue = true;
  s.failing.emplace(store);
  s.lastError = std::string(store) + ": " + std::string(why);
}

bool SaveStatus::Drop(std::string_view store) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  const auto it = s.failing.find(store);
  if (it == s.failing.end()) return false;
  s.failing.erase(it);
  if (s.failing.empty()) s.noticeDue = false;
  return true;
}

bool SaveStatus::Failing() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return !s.failing.empty();
}

bool SaveStatus::TakeNotice() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  const bool due = s.noticeDue;
  s.noticeDue = false;
  return due;
}

// The text stays after a recovery, so it alone does not mean that saving fails now.
std::string SaveStatus::LastError() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.lastError;
}

void SaveStatus::ResetForTesting() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.failing.clear();
  s.noticeDue = false;
  s.lastError.clear();
}

}  // namespace engine
