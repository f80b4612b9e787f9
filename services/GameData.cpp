/*
 * Turns the player's record into one JSON object and back. ToJson writes the text fields from a
 * table and then three lists of number pairs; FromJson walks the same table and the same lists, so
 * a change to a key on one side needs the other. Reading is strict about what is present and
 * lenient about what is absent: a value of the wrong type refuses the whole record, while a
 * missing key keeps the default and an unknown one is ignored. Apart from the boost type, judging
 * whether values are sensible is left to the caller, as FirebaseDB does with CheckRecordValues.
 */
#include "services/GameData.h"

#include <limits>
#include <utility>

#include "platform/engine/Excerpt.h"
#include "platform/engine/Json.h"

using engine::Json;

// Not owned: FirebaseDB points it at its own `data` in Awake and sets it back to null when that
// holder goes.
GameData* GameData::instance = nullptr;

namespace {

// The scalar fields in serialisation order.
struct TextField {
  const char* name;
  std::string GameData::*member;
};
// Saving and loading both loop over this table, so a row added here is handled by both. The names
// are the keys in stored records: after a renaming, the old key is skipped and the field keeps its
// default.
constexpr TextField kTextFields[] = {
    {"UName", &GameData::UName},
    {"UEmail", &GameData::UEmail},
    {"UID", &GameData::UID},
    {"UImageURL", &GameData::UImageURL},
    {"ULifes", &GameData::ULifes},
    {"UGems", &GameData::UGems},
    {"UMusic", &GameData::UMusic},
    {"USound", &GameData::USound},
    {"ULauched", &GameData::ULauched},
    {"URewardLimit", &GameData::URewardLimit},
    {"URestLifeTimer", &GameData::URestLifeTimer},
    {"UDateOfExit", &GameData::UDateOfExit},
    {"UOpenedLevelTest", &GameData::UOpenedLevelTest},
    {"URated", &GameData::URated},
    {"UFBLogged", &GameData::UFBLogged},
    {"UdateTime", &GameData::UdateTime},
};

Json Pair(const char* first, int a, const char* second, int b) {
  Json o = Json::object();
  o[first] = a;
  o[second] = b;
  return o;
}

// Reads the integer member `key` of list entry `where`; false with *error set when it is there but
// not an int.
bool ReadInt(const Json& entry, const char* key, const std::string& where, int& out, std::string* error) {
  auto it = entry.find(key);
  // A missing member is no error; `out` keeps the value the caller put there.
  if (it == entry.end()) return true;
  const bool fits = (it->is_number_integer() && it->get<long long>() >= std::numeric_limits<int>::min() &&
                     it->get<long long>() <= std::numeric_limits<int>::max()) ||
                    (it->is_number_unsigned() && it->get<unsigned long long>() <=
                                                     static_cast<unsigned long long>(std::numeric_limits<int>::max()));
  if (!fits) {
    if (error) *error = where + "." + key + " is not an integer: " + engine::Excerpt(it->dump());
    return false;
  }
  out = it->get<int>();
  return true;
}

// Reads list `key` with `read` for each entry; a missing list keeps `out` as it is.
template <class Entry, class ReadEntry>
bool ReadList(const Json& root, const char* key, std::vector<Entry>& out, std::string* error, ReadEntry read) {
  auto it = root.find(key);
  if (it == root.end()) return true;
  if (!it->is_array()) {
    if (error) *error = std::string(key) + " is not a list";
    return false;
  }
  // Entries gather in a local list, so a bad one halfway leaves `out` untouched. On success the
  // list replaces `out` instead of merging: a text with 3 levels gives 3 entries.
  std::vector<Entry> list;
  list.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    const Json& item = (*it)[i];
    const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
    if (!item.is_object()) {
      if (error) *error = where + " is not an object";
      return false;
    }
    Entry entry;
    if (!read(item, where, entry)) return false;
    list.push_back(entry);
  }
  out = std::move(list);
  return true;
}

}  // namespace

// Appends without clearing, so a second call on the same record would give levels 1 to 100 twice.
void GameData::AddStarLevels() {
  for (int level = 1; level <= 100; ++level) ULevelStars.push_back({level, 0});
}

void GameData::AddScoreLevels() {
  for (int level = 1; level <= 100; ++level) Uscore.push_back({level, 0});
}

std::string GameData::ToJson() const {
  Json j = Json::object();
  for (const TextField& f : kTextFields) j[f.name] = this->*f.member;
  Json stars = Json::array();
  for (const ULevelsStars& s : ULevelStars) stars.push_back(Pair("levelNo", s.levelNo, "stars", s.stars));
  j["ULevelStars"] = std::move(stars);
  Json boosts = Json::array();
  // The boost is stored as its enum number, so reordering BoostType would change what existing
  // records mean.
  for (const BoostTypes& b : UBoosters)
    boosts.push_back(Pair("type", static_cast<int>(b.type), "quantity", b.quantity));
  j["UBoosters"] = std::move(boosts);
  Json scores = Json::array();
  for (const UScores& s : Uscore) scores.push_back(Pair("level", s.level, "score", s.score));
  j["Uscore"] = std::move(scores);
  return engine::DumpCompact(j);
}

std::optional<GameData> GameData::FromJson(std::string_view text, std::string* error) {
  std::string why;
  auto parsed = engine::ParseJson(text, &why);
  if (!parsed) {
    if (error) *error = "not JSON: " + why;
    return std::nullopt;
  }
  const Json& root = *parsed;
  if (!root.is_object()) {
    if (error) *error = "not a JSON object";
    return std::nullopt;
  }

  GameData data;
  for (const TextField& f : kTextFields) {
    auto it = root.find(f.name);
    if (it == root.end()) continue;
    if (!it->is_string()) {
      if (error) *error = std::string(f.name) + " is not a string: " + engine::Excerpt(it->dump());
      return std::nullopt;
    }
    data.*f.member = it->get<std::string>();
  }

  // The && chain stops at the first list that fails, so `error` keeps the reason for that one.
  const bool listsOk =
      ReadList(root, "ULevelStars", data.ULevelStars, error,
               [error](const Json& item, const std::string& where, ULevelsStars& e) {
                 return ReadInt(item, "levelNo", where, e.levelNo, error) &&
                        ReadInt(item, "stars", where, e.stars, error);
               }) &&
      ReadList(root, "UBoosters", data.UBoosters, error,
               [error](const Json& item, const std::string& where, BoostTypes& e) {
                 // Read through an int so that the number can be checked before it becomes an enum
                 // value; with no "type" key the entry's default goes through the same check.
                 int type = static_cast<int>(e.type);
                 if (!ReadInt(item, "type", where, type, error) || !ReadInt(item, "quantity", where, e.quantity, error))
                   return false;
                 // None itself is accepted as the upper end, although the default record's boosts
                 // stop just before it.
                 if (type < static_cast<int>(BoostType::ExtraMoves) || type > static_cast<int>(BoostType::None)) {
                   if (error) *error = where + ".type is not a boost type: " + std::to_string(type);
                   return false;
                 }
                 e.type = static_cast<BoostType>(type);
                 return true;
               }) &&
      ReadList(root, "Uscore", data.Uscore, error, [error](const Json& item, const std::string& where, UScores& e) {
        return ReadInt(item, "level", where, e.level, error) && ReadInt(item, "score", where, e.score, error);
      });
  if (!listsOk) return std::nullopt;
  return data;
}
