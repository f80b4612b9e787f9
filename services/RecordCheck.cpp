/*
 * Repairs a loaded record in place and counts the repairs. CheckRecordValues passes one Checker
 * through the text fields, the two per-level lists and the boosters; each correction goes through
 * Checker::Fix, which logs it and raises the count. The lists are rebuilt in a fresh vector and
 * then moved back. Entries added for missing levels or boosters are neither logged nor counted, so
 * a record that merely lacks them reports no change.
 */
#include "services/RecordCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

#include "platform/engine/Excerpt.h"
#include "platform/engine/Log.h"

namespace {

class Checker {
 public:
  int changes = 0;

  // "The record's <what> "<was>" <problem>; <outcome>."
  void Fix(const std::string& what, const std::string& was, const std::string& problem, const std::string& outcome) {
    ++changes;
    engine::Debug::LogError("The record's " + what + " \"" + engine::Excerpt(was) + "\" " + problem + "; " + outcome + ".");
  }
  void Fix(const std::string& what, const std::string& was, const std::string& problem, long long now) {
    Fix(what, was, problem, "using " + std::to_string(now));
  }
  // Expects v to lie outside [lo, hi]: a value that is not below lo is reported as above hi.
  static std::string OutOf(long long v, long long lo, long long hi) {
    return v < lo ? "is below " + std::to_string(lo) : "is above " + std::to_string(hi);
  }

  // Integer text within [lo, hi]; text that is not a whole number becomes `fallback`, and so does a
  // number outside the range unless `clamp`.
  void IntField(std::string& field, const char* name, long long lo, long long hi, long long fallback,
                bool clamp = true) {
    long long v = 0;
    const char* b = field.data();
    const char* e = b + field.size();
    // from_chars takes no leading spaces or plus sign and stops at the first character it cannot
    // use, so "12abc" parses as 12 with r.ptr short of e and counts as not whole.
    const auto r = std::from_chars(b, e, v);
    long long fixed = v;
    // Without clamp an out-of-range number is treated like bad text: an opened level of 500
    // becomes 0, while 9 lives under a cap of 5 become 5 in the next step.
    if (r.ec != std::errc() || r.ptr != e || (!clamp && (v < lo || v > hi))) fixed = fallback;
    fixed = std::clamp(fixed, lo, hi);
    if (fixed == v && r.ec == std::errc() && r.ptr == e) return;
    const bool whole = r.ec == std::errc() && r.ptr == e;
    // The old text is copied before the field is overwritten, since the log message quotes it.
    const std::string was = field;
    field = std::to_string(fixed);
    Fix(name, was, whole ? OutOf(v, lo, hi) : "is not a whole number", fixed);
  }

  // Real-number text within [lo, hi]; anything else becomes `fallback`. Empty text stays (read as 0).
  void RealField(std::string& field, const char* name, double lo, double hi, double fallback, const char* range) {
    if (field.empty()) return;
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    // The whole text must be consumed, and isfinite turns away "nan" and "inf", which strtod
    // accepts as numbers.
    const bool number = end == field.c_str() + field.size() && std::isfinite(v);
    // A finite number outside the range moves to the nearest bound, so a volume of 1.5 becomes 1;
    // only text that is not a finite number takes the fallback.
    double fixed = number ? std::clamp(v, lo, hi) : fallback;
    if (number && fixed == v) return;
    const std::string was = field;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", fixed);
    field = buf;
    Fix(name, was, std::string("is not a number") + range, "using " + field);
  }

  void Clamp(int& value, int lo, int hi, const std::string& what) {
    const int fixed = std::clamp(value, lo, hi);
    if (fixed == value) return;
    Fix(what, std::to_string(value), OutOf(value, lo, hi), fixed);
    value = fixed;
  }
};

// One entry per level 1…kRecordLevels, in the order first seen, the higher value of repeats kept.
template <class Entry, class Level, class Value>
void CheckLevelList(std::vector<Entry>& list, const char* name, const char* valueName, int maxValue, Checker& c,
                    Level level, Value value) {
  std::vector<Entry> out;
  // Maps a level number to the index of its entry in out, so a repeat can be merged into the entry
  // already kept.
  std::map<int, std::size_t> at;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Entry e = list[i];
    const std::string where = std::string(name) + "[" + std::to_string(i) + "]";
    if (level(e) < 1 || level(e) > kRecordLevels) {
      c.Fix(where + " level", std::to_string(level(e)), "is not a level of the record (1\u2026100)", "the entry is dropped");
      continue;
    }
    // Clamping comes before the merge so that a damaged value cannot win as it stands: with stars
    // 99 and 2 for one level, 99 is first cut to 3, and 3 is kept.
    c.Clamp(value(e), 0, maxValue, where + " " + valueName);
    if (auto it = at.find(level(e)); it != at.end()) {
      c.Fix(where + " level", std::to_string(level(e)), "is listed twice", "keeping the higher value");
      value(out[it->second]) = std::max(value(out[it->second]), value(e));
      continue;
    }
    at[level(e)] = out.size();
    out.push_back(e);
  }
  // Missing levels go to the end, so the list ends up with each level exactly once but not
  // necessarily in level order.
  for (int n = 1; n <= kRecordLevels; ++n) {
    if (at.count(n)) continue;
    Entry e{};
    level(e) = n;
    out.push_back(e);
  }
  list = std::move(out);
}

}  // namespace

int CheckRecordValues(GameData& d, const RecordLimits& limits) {
  Checker c;
  // Unreadable lives become a full cap. lifeCap must not be negative, because std::clamp needs its
  // lower bound no greater than its upper one.
  c.IntField(d.ULives, "ULifes", 0, limits.lifeCap, limits.lifeCap);
  c.IntField(d.UGems, "UGems", 0, std::numeric_limits<int>::max(), 0);
  c.RealField(d.UMusic, "UMusic", 0, 1, 1, " in 0\u20261");
  c.RealField(d.USound, "USound", 0, 1, 1, " in 0\u20261");
  c.RealField(d.URestLifeTimer, "URestLifeTimer", -1e9, 1e9, 0, "");
  // Not a level on the map: open the map, not the last level.
  c.IntField(d.UOpenedLevelTest, "UOpenedLevelTest", 0, kLevelsOnMap, 0, false);

  CheckLevelList(d.ULevelStars, "ULevelStars", "stars", 3, c, [](ULevelsStars& e) -> int& { return e.levelNo; },
                 [](ULevelsStars& e) -> int& { return e.stars; });
  CheckLevelList(d.Uscore, "Uscore", "score", std::numeric_limits<int>::max(), c, [](UScores& e) -> int& { return e.level; },
                 [](UScores& e) -> int& { return e.score; });

  std::vector<BoostTypes> boosts;
  for (std::size_t i = 0; i < d.UBoosters.size(); ++i) {
    BoostTypes b = d.UBoosters[i];
    c.Clamp(b.quantity, 0, std::numeric_limits<int>::max(), "UBoosters[" + std::to_string(i) + "] quantity");
    auto same = std::find_if(boosts.begin(), boosts.end(), [&](const BoostTypes& o) { return o.type == b.type; });
    if (same != boosts.end()) {
      c.Fix("UBoosters[" + std::to_string(i) + "] type", std::to_string(static_cast<int>(b.type)), "is listed twice",
            "keeping the higher stock");
      same->quantity = std::max(same->quantity, b.quantity);
      continue;
    }
    boosts.push_back(b);
  }
  // BoostType::None ends the range and gets no entry itself.
  for (int t = static_cast<int>(BoostType::ExtraMoves); t < static_cast<int>(BoostType::None); ++t)
    if (std::none_of(boosts.begin(), boosts.end(), [t](const BoostTypes& b) { return static_cast<int>(b.type) == t; }))
      boosts.push_back({static_cast<BoostType>(t), 0});
  d.UBoosters = std::move(boosts);
  // LoadLocalRecord copies the file aside when this is above zero.
  return c.changes;
}
