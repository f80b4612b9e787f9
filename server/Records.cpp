// The players' records: read and write with a version; a write based on an older version is merged
// with what another device wrote in between (server/Merge.h).
#include <map>

#include "platform/sdk/Auth.h"
#include "server/Merge.h"
#include "server/Service.h"

namespace server {
using engine::Json;

namespace {
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

[[noreturn]] void Refuse(int status, std::string message) {
  throw ApiError{status, static_cast<int>(sdk::AuthError::Failure), std::move(message)};
}

void OwnOnly(const Caller& who, const std::string& uid) {
  if (who.uid != uid) Refuse(403, "A player reads and writes only their own record.");
}

Json Parse(const std::string& text) {
  auto j = engine::ParseJson(text);
  if (!j) throw std::runtime_error("a stored record is not JSON");
  return std::move(*j);
}
}  // namespace

Json Service::GetRecord(const Caller& who, const std::string& uid) {
  OwnOnly(who, uid);
  Rows r = db_->With([&](Connection& c) { return c.Run("SELECT version, json FROM records WHERE uid = $1", {uid}); });
  if (r.empty()) Refuse(404, "There is no record yet.");
  return Json{{"record", Parse(r.Text(0, 1))}, {"version", r.Int(0, 0)}};
}

Json Service::PutRecord(const Caller& who, const std::string& uid, const Json& record, std::int64_t baseVersion,
                        const Json* base) {
  OwnOnly(who, uid);
  if (!record.is_object()) Refuse(400, "The record is not a JSON object.");
  if (base && !base->is_object()) Refuse(400, "The base record is not a JSON object.");
  if (engine::DumpCompact(record).size() > kMaxRecordBytes) Refuse(413, "The record is too large.");
  // Another process may write between the read and the write: the write names the version it read
  // and is tried again when that is no longer the stored one.
  for (int attempt = 0; attempt < 8; ++attempt) {
    auto done = db_->Transaction([&](Connection& c) -> std::optional<Json> {
      Rows r = c.Run("SELECT version, json FROM records WHERE uid = $1", {uid});
      Json stored = record, before;
      std::int64_t version = 1;
      if (r.empty()) {
        if (c.Run("INSERT INTO records (uid, version, json, updated) VALUES ($1, 1, $2, $3) ON CONFLICT (uid) DO NOTHING",
                  {uid, engine::DumpCompact(stored), Now()})
                .affected == 0)
          return std::nullopt;
      } else {
        const std::int64_t current = r.Int(0, 0);
        before = Parse(r.Text(0, 1));
        // The device's record follows the stored one only when it says so and sends no other base.
        if (base || baseVersion != current) stored = MergeRecords(before, record, base);
        version = current + 1;
        if (c.Run("UPDATE records SET version = $2, json = $3, updated = $4 WHERE uid = $1 AND version = $5",
                  {uid, version, engine::DumpCompact(stored), Now(), current})
                .affected == 0)
          return std::nullopt;
      }
      RaiseBests(c, uid, stored, before);
      return Json{{"record", stored}, {"version", version}, {"merged", stored != record}};
    });
    if (done) return *done;
  }
  Refuse(503, "The record is being written by other devices just now; try again.");
}

// The record's best scores are the player's own submissions: the leaderboard follows them. Only
// the levels whose score rose since the stored record are written (the board holds those already).
void Service::RaiseBests(Connection& c, const std::string& uid, const Json& record, const Json& before) {
  const auto scores = [&](const Json& r) {
    std::map<int, std::int64_t> out;
    auto it = r.is_object() ? r.find("Uscore") : r.end();
    if (!r.is_object() || it == r.end() || !it->is_array()) return out;
    for (const Json& e : *it) {
      if (!e.is_object() || !e.contains("level") || !e.contains("score")) continue;
      if (!e["level"].is_number_integer() || !e["score"].is_number_integer()) continue;
      const auto level = e["level"].get<long long>();
      const auto score = e["score"].get<long long>();
      if (level < 1 || level > settings_.levels || score <= 0 || score > kMaxScore) continue;
      auto& best = out[static_cast<int>(level)];
      best = std::max<std::int64_t>(best, score);
    }
    return out;
  };
  const auto known = scores(before);
  std::vector<std::pair<int, std::int64_t>> raised;
  for (const auto& [level, score] : scores(record)) {
    auto it = known.find(level);
    if (it == known.end() || score > it->second) raised.emplace_back(level, score);
  }
  UpsertBests(c, uid, raised);
}

}  // namespace server
