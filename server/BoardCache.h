#pragma once
// Each level's first hundred, kept by this process for at most a second: a board is read far more
// often than its top changes, and its hundred names are most of a board read's cost. This
// process's own writes to a level drop its copy at once; another process's show within the second,
// as a read replica's would. The player's own row and the friends' are always read fresh.
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/Json.h"

namespace server {

class BoardCache {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kLife{1000};

  struct Look {
    std::optional<std::string> top;  // a copy (JSON text) still young enough
    std::uint64_t generation;         // hand back to Keep
  };
  Look Find(int level) {
    std::lock_guard lock(mutex_);
    Entry& e = entries_[level];
    if (e.top && Clock::now() - e.at < kLife) return {e.top, e.generation};
    return {std::nullopt, e.generation};
  }
  // Kept only when no write came since the Find that missed (else it may predate the write).
  // `top`: the rows as read, each with "uid" and "score".
  void Keep(int level, std::uint64_t generation, const engine::Json& top) {
    std::string text = engine::DumpCompact(top);
    std::lock_guard lock(mutex_);
    Entry& e = entries_[level];
    if (e.generation != generation) return;
    e.uids.clear();
    for (const auto& row : top) e.uids.insert(row["uid"].get<std::string>());
    e.rows = top.size();
    e.last = top.empty() ? 0 : top.back()["score"].get<std::int64_t>();
    e.top = std::move(text);
    e.at = Clock::now();
  }
  // After a write of `uid`'s best on `level`: the copy goes when the score may enter it or the
  // player is in it (a read that missed it before the write is kept no more).
  void Wrote(int level, const std::string& uid, std::int64_t score) {
    std::lock_guard lock(mutex_);
    Entry& e = entries_[level];
    if (e.top && e.rows >= kRows && score < e.last && !e.uids.contains(uid))
      return;
    e.top.reset();
    ++e.generation;
  }
  static constexpr std::size_t kRows = 100;

 private:
  struct Entry {
    std::optional<std::string> top;
    std::unordered_set<std::string> uids;  // the players in it
    std::size_t rows = 0;
    std::int64_t last = 0;  // the lowest score in it
    Clock::time_point at;
    std::uint64_t generation = 0;
  };
  std::mutex mutex_;
  std::unordered_map<int, Entry> entries_;
};

}  // namespace server
