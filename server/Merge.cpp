/*
 * Merges a device's record into the stored one, starting from a copy of the device's so that
 * fields without a rule keep its value. MergeRecords settles the lives and gems, then the boosts,
 * the per-level lists and the flags, and last adds the fields the device lacks. Counter holds the
 * arithmetic for every stock, and Entries gives the list merges a lookup by key. Values that
 * cannot be read count as unknown and do not make the merge fail.
 */
#include "server/Merge.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <string>

namespace server {
using engine::Json;

namespace {

// The record keeps its numbers as decimal text; a missing or odd value is "not known".
std::optional<long long> Number(const Json& record, const char* field) {
  if (!record.is_object()) return std::nullopt;
  auto it = record.find(field);
  if (it == record.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<long long>();
  if (!it->is_string()) return std::nullopt;
  const std::string s = it->get<std::string>();
  long long v = 0;
  // The whole text must be one number in range: "-3" is read, while "", " 12", "+5" and "12a" are
  // all unknown.
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Adds the device's change since the base to the stored count. Stored 10, device 7, base 5 gives
// 10 + (7 - 5) = 12; stored 3, device 0, base 5 would give -2 and becomes 0. With one side unknown
// the other stands, and with both unknown the result is 0.
long long Counter(std::optional<long long> stored, std::optional<long long> device, std::optional<long long> base) {
  if (!stored) return std::max(0LL, device.value_or(0));
  if (!device) return std::max(0LL, *stored);
  if (base) return std::max(0LL, *stored + (*device - *base));
  return std::max(*stored, *device);
}

// A list of {key, value} objects as key → value (the first entry of a key counts, as the game reads it).
std::map<long long, long long> Entries(const Json& record, const char* list, const char* key, const char* value) {
  std::map<long long, long long> out;
  if (!record.is_object()) return out;
  auto it = record.find(list);
  if (it == record.end() || !it->is_array()) return out;
  for (const Json& e : *it) {
    if (!e.is_object()) continue;
    auto k = e.find(key);
    auto v = e.find(value);
    // Unlike the top-level counters, list entries must hold JSON integers; an entry with a number
    // as text is skipped.
    if (k == e.end() || v == e.end() || !k->is_number_integer() || !v->is_number_integer()) continue;
    out.try_emplace(k->get<long long>(), v->get<long long>());
  }
  return out;
}

// The device's list with each value made the higher of the two; entries only the stored record
// has are added at the end.
void MergeHighest(Json& out, const Json& stored, const char* list, const char* key, const char* value) {
  const auto theirs = Entries(stored, list, key, value);
  // With nothing readable in the stored list, the device's list stays exactly as it came.
  if (theirs.empty()) return;
  if (!out.contains(list) || !out[list].is_array()) out[list] = Json::array();
  std::map<long long, bool> seen;
  for (Json& e : out[list]) {
    if (!e.is_object() || !e.contains(key) || !e[key].is_number_integer()) continue;
    const long long k = e[key].get<long long>();
    // Marked even when the value is unreadable, so the loop at the end does not append a second
    // entry for this key.
    seen[k] = true;
    auto t = theirs.find(k);
    // Stored 3 stars against the device's 2 gives 3. A missing value is created as null by
    // e[value], fails the integer test and takes the stored number.
    if (t != theirs.end() && (!e[value].is_number_integer() || e[value].get<long long>() < t->second))
      e[value] = t->second;
  }
  for (const auto& [k, v] : theirs)
    if (!seen.count(k)) out[list].push_back(Json{{key, k}, {value, v}});
}

void MergeBoosts(Json& out, const Json& stored, const Json* base) {
  const auto theirs = Entries(stored, "UBoosters", "type", "quantity");
  // Taken before the loop rewrites the quantities in out, so the sums use the device's own counts.
  const auto mine = Entries(out, "UBoosters", "type", "quantity");
  const auto before = base ? Entries(*base, "UBoosters", "type", "quantity") : std::map<long long, long long>{};
  auto value = [](const std::map<long long, long long>& m, long long k) -> std::optional<long long> {
    auto it = m.find(k);
    return it == m.end() ? std::nullopt : std::optional<long long>(it->second);
  };
  if (!out.contains("UBoosters") || !out["UBoosters"].is_array()) out["UBoosters"] = Json::array();
  for (Json& e : out["UBoosters"]) {
    if (!e.is_object() || !e.contains("type") || !e["type"].is_number_integer()) continue;
    const long long k = e["type"].get<long long>();
    std::optional<long long> b = base ? value(before, k) : std::nullopt;
    // A boost the base did not list had none then.
    if (base && !b) b = 0;
    // For a boost the base did not list, stored 2 and device 4 give 2 + (4 - 0) = 6; with no base
    // at all the result is the higher, 4.
    e["quantity"] = Counter(value(theirs, k), value(mine, k), b);
  }
  for (const auto& [k, v] : theirs)
    if (!mine.count(k)) out["UBoosters"].push_back(Json{{"type", k}, {"quantity", v}});
}

}  // namespace

// When one side is not an object the other is returned unmerged, the device's if neither is.
Json MergeRecords(const Json& stored, const Json& device, const Json* base) {
  if (!stored.is_object()) return device;
  if (!device.is_object()) return stored;
  Json out = device;
  for (const char* field : {"ULifes", "UGems"}) {
    const auto b = base ? Number(*base, field) : std::nullopt;
    // Written back as text, the form Number expects, and as "0" when neither record has the field.
    out[field] = std::to_string(Counter(Number(stored, field), Number(device, field), b));
  }
  MergeBoosts(out, stored, base);
  MergeHighest(out, stored, "ULevelStars", "levelNo", "stars");
  MergeHighest(out, stored, "Uscore", "level", "score");
  for (const char* flag : {"ULauched", "URated", "UFBLogged"})
    if (Number(stored, flag).value_or(0) == 1) out[flag] = "1";
  // Fields only the stored record has are kept.
  for (auto it = stored.begin(); it != stored.end(); ++it)
    if (!out.contains(it.key())) out[it.key()] = it.value();
  return out;
}

}  // namespace server
