#pragma once
// The access tokens this process has verified, so a player's next request skips the signature and
// the claims' JSON: the signing key does not change while the process runs, and an entry is good
// only until its token expires. A speed-up only: a miss verifies as before, so any process still
// answers any request.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace server {

class TokenCache {
 public:
  // The player a verified token names, while `now` is before its expiry.
  std::optional<std::string> Find(const std::string& token, std::int64_t now) const {
    const Shard& s = ShardOf(token);
    std::lock_guard lock(s.mutex);
    auto it = s.map.find(token);
    if (it == s.map.end() || it->second.expires <= now) return std::nullopt;
    return it->second.uid;
  }
  void Keep(const std::string& token, std::string uid, std::int64_t expires) {
    Shard& s = ShardOf(token);
    std::lock_guard lock(s.mutex);
    // Bounded: a full shard starts again (its players are verified once more).
    if (s.map.size() >= kPerShard) s.map.clear();
    s.map.insert_or_assign(token, Entry{std::move(uid), expires});
  }

 private:
  static constexpr std::size_t kShards = 16, kPerShard = 8192;
  struct Entry {
    std::string uid;
    std::int64_t expires;
  };
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::string, Entry> map;
  };
  Shard& ShardOf(const std::string& token) { return shards_[std::hash<std::string>{}(token) % kShards]; }
  const Shard& ShardOf(const std::string& token) const { return shards_[std::hash<std::string>{}(token) % kShards]; }
  std::array<Shard, kShards> shards_;
};

}  // namespace server
