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

std::string Service::GetRecordAnswer(const Caller& who, const std::string& uid) {
  OwnOnly(who, uid);
  Rows r = db_->With([&](Connection& c) { return c.Run("SELECT version, json FROM records WHERE uid = $1", {uid}); });
  if (r.empty()) Refuse(404, "There is no record yet.");
  // The stored text was written by DumpCompact, so it goes into the answer as it is.
  return "{\"record\":" + r.Text(0, 1) + ",\"version\":" + std::to_string(r.Int(0, 0)) + "}";
}

std::string Service::PutRecord(const Caller& who, const std::string& uid, const Json& record,
                               std::int64_t baseVersion, const Json* base) {
  OwnOnly(who, uid);
  if (!record.is_object()) Refuse(400, "The record is not a JSON object.");
  if (base && !base->is_object()) Refuse(400, "The base record is not a JSON object.");
  const std::string sent = engine::DumpCompact(record);
  if (sent.size() > kMaxRecordBytes) Refuse(413, "The record is too large.");
  // The stored record is read and merged outside the write, which names the version it read and
  // is tried again when that is no longer the stored one (another device, or another process,
  // wrote in between). So the write lock is held for the write only.
  for (int attempt = 0; attempt < 16; ++attempt) {
    Rows r = db_->With([&](Connection& c) { return c.Run("SELECT version, json FROM records WHERE uid = $1", {uid}); });
    std::optional<Json> merged;
    Json before;
    std::int64_t current = 0;
    if (!r.empty()) {
      current = r.Int(0, 0);
      before = Parse(r.Text(0, 1));
      // The device's record follows the stored one only when it says so and sends no other base.
      if (base || baseVersion != current) merged = MergeRecords(before, record, base);
    }
    const Json& stored = merged ? *merged : record;
    const std::string text = merged ? engine::DumpCompact(*merged) : sent;
    const auto raised = RaisedBests(stored, before);
    if (WriteRecord(uid, r.empty() ? std::nullopt : std::optional(current), text, raised))
      return "{\"record\":" + text + ",\"version\":" + std::to_string(current + 1) +
             ",\"merged\":" + (merged && *merged != record ? "true" : "false") + "}";
  }
  Refuse(503, "The record is being written by other devices just now; try again.");
}

bool Service::WriteRecord(const std::string& uid, std::optional<std::int64_t> current, const std::string& text,
                          const std::vector<std::pair<int, std::int64_t>>& raised) {
  const std::int64_t now = Now();
  // Once written, the boards the record raised are read afresh.
  const auto dropRaised = [&](bool written) {
    if (written)
      for (const auto& [level, score] : raised) boards_.Wrote(level, uid, score);
    return written;
  };
  if (db_->Kind() == "postgresql") {
    // One statement, so one round trip and one commit: the record (only over the version it was
    // merged with) and, only when it was written, the leaderboard's raised bests.
    std::string levels = "{", scores = "{";
    for (const auto& [level, score] : raised) {
      levels += (levels.size() > 1 ? "," : "") + std::to_string(level);
      scores += (scores.size() > 1 ? "," : "") + std::to_string(score);
    }
    levels += "}";
    scores += "}";
    const std::string write =
        current ? "UPDATE records SET version = $6, json = $2, updated = $3 WHERE uid = $1 AND version = $7 RETURNING 1"
                : "INSERT INTO records (uid, version, json, updated) VALUES ($1, 1, $2, $3) ON CONFLICT (uid) DO NOTHING "
                  "RETURNING 1";
    std::vector<Value> values{uid, text, now, levels, scores};
    if (current) values.insert(values.end(), {*current + 1, *current});
    return dropRaised(db_->With([&](Connection& c) {
      return c.Run("WITH w AS (" + write + "), s AS (INSERT INTO scores (level, uid, score, at) "
                   "SELECT v.level, $1, v.score, $3 FROM w, unnest($4::integer[], $5::bigint[]) AS v(level, score) "
                   "ON CONFLICT (level, uid) DO UPDATE SET score = excluded.score, at = excluded.at "
                   "WHERE excluded.score > scores.score) SELECT count(*) FROM w",
                   values)
                 .Int(0, 0) > 0;
    }));
  }
  return dropRaised(db_->Transaction([&](Connection& c) {
    const std::int64_t changed =
        current ? c.Run("UPDATE records SET version = $2, json = $3, updated = $4 WHERE uid = $1 AND version = $5",
                        {uid, *current + 1, text, now, *current})
                      .affected
                : c.Run("INSERT INTO records (uid, version, json, updated) VALUES ($1, 1, $2, $3) "
                        "ON CONFLICT (uid) DO NOTHING",
                        {uid, text, now})
                      .affected;
    if (changed == 0) return false;
    UpsertBests(c, uid, raised);
    return true;
  }));
}

// The record's best scores are the player's own submissions: the leaderboard follows them. Only
// the levels whose score rose since the stored record are written (the board holds those already).
std::vector<std::pair<int, std::int64_t>> Service::RaisedBests(const Json& record, const Json& before) const {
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
  return raised;
}

}  // namespace server
