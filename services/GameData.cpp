#include "services/GameData.h"

#include <limits>
#include <utility>

#include "platform/engine/Excerpt.h"
#include "platform/engine/Json.h"

using engine::Json;

namespace {

// The scalar fields in serialisation order.
struct TextField {
  const char* name;
  std::string GameData::*member;
};
constexpr TextField kTextFields[] = {
    {"UName", &GameData::UName},
    {"UEmail", &GameData::UEmail},
    {"UID", &GameData::UID},
    {"UImageURL", &GameData::UImageURL},
    {"ULifes", &GameData::ULives},
    {"UGems", &GameData::UGems},
    {"UMusic", &GameData::UMusic},
    {"USound", &GameData::USound},
    {"ULauched", &GameData::ULaunched},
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

// What a field-by-field read found wrong; each entry names the field and what it held.
using Problems = std::vector<std::string>;

// The integer member `key` of list entry `where`; one that is there but not an int keeps `out`
// (the default) and is noted.
void ReadInt(const Json& entry, const char* key, const std::string& where, int& out, Problems& problems) {
  auto it = entry.find(key);
  if (it == entry.end()) return;
  const bool fits = (it->is_number_integer() && it->get<long long>() >= std::numeric_limits<int>::min() &&
                     it->get<long long>() <= std::numeric_limits<int>::max()) ||
                    (it->is_number_unsigned() && it->get<unsigned long long>() <=
                                                     static_cast<unsigned long long>(std::numeric_limits<int>::max()));
  if (!fits) {
    problems.push_back(where + "." + key + " is not an integer: " + engine::Excerpt(it->dump()) + "; it is " +
                       std::to_string(out));
    return;
  }
  out = it->get<int>();
}

// List `key`, each entry read by `read` (false: the entry is dropped); a missing list keeps `out`
// as it is, one that is not a list leaves it empty (the checks then add what is missing).
template <class Entry, class ReadEntry>
void ReadList(const Json& root, const char* key, std::vector<Entry>& out, Problems& problems, ReadEntry read) {
  auto it = root.find(key);
  if (it == root.end()) return;
  if (!it->is_array()) {
    problems.push_back(std::string(key) + " is not a list: " + engine::Excerpt(it->dump()));
    out.clear();
    return;
  }
  std::vector<Entry> list;
  list.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    const Json& item = (*it)[i];
    const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
    if (!item.is_object()) {
      problems.push_back(where + " is not an object; it is dropped");
      continue;
    }
    Entry entry;
    if (read(item, where, entry)) list.push_back(entry);
  }
  out = std::move(list);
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

std::optional<GameData> GameData::FromJson(std::string_view text, std::string* error, std::vector<std::string>* problems) {
  // Bytes that are not UTF-8 can only sit inside a string: replaced there, they cost one odd
  // character instead of the record.
  bool replaced = false;
  const std::string valid = engine::ReplaceInvalidUtf8(text, &replaced);
  std::string why;
  auto parsed = engine::ParseJson(valid, &why);
  if (!parsed) {
    if (error) *error = "not JSON: " + why;
    return std::nullopt;
  }
  const Json& root = *parsed;
  if (!root.is_object()) {
    if (error) *error = "not a JSON object";
    return std::nullopt;
  }

  Problems found;
  if (replaced) found.push_back("bytes that are not UTF-8 were replaced");
  if (auto twice = engine::DuplicateJsonKey(valid)) found.push_back("\"" + engine::Excerpt(*twice) + "\" is given twice; the last is used");
  GameData data;
  for (const TextField& f : kTextFields) {
    auto it = root.find(f.name);
    if (it == root.end()) continue;
    if (it->is_string()) {
      data.*f.member = it->get<std::string>();
    } else if (it->is_number_integer() || it->is_number_unsigned()) {
      // An older or hand-edited record with a bare number: its text is what the field means.
      data.*f.member = it->dump();
      found.push_back(std::string(f.name) + " is a number, not a text: " + engine::Excerpt(it->dump()) + " is kept as text");
    } else {
      found.push_back(std::string(f.name) + " is not a text: " + engine::Excerpt(it->dump()) + "; it is \"" +
                      engine::Excerpt(data.*f.member) + "\"");
    }
  }

  ReadList(root, "ULevelStars", data.ULevelStars, found, [&found](const Json& item, const std::string& where, ULevelsStars& e) {
    ReadInt(item, "levelNo", where, e.levelNo, found);
    ReadInt(item, "stars", where, e.stars, found);
    return true;
  });
  ReadList(root, "UBoosters", data.UBoosters, found, [&found](const Json& item, const std::string& where, BoostTypes& e) {
    int type = -1;
    ReadInt(item, "type", where, type, found);
    ReadInt(item, "quantity", where, e.quantity, found);
    if (type < static_cast<int>(BoostType::ExtraMoves) || type > static_cast<int>(BoostType::None)) {
      found.push_back(where + " has no boost type of ours; it is dropped");
      return false;
    }
    e.type = static_cast<BoostType>(type);
    return true;
  });
  ReadList(root, "Uscore", data.Uscore, found, [&found](const Json& item, const std::string& where, UScores& e) {
    ReadInt(item, "level", where, e.level, found);
    ReadInt(item, "score", where, e.score, found);
    return true;
  });
  if (problems) *problems = std::move(found);
  return data;
}
