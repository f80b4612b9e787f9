/*
 * Counts progress towards a level's goals and builds the goal list from its JSON asset. Load
 * fetches the text, FromJson checks the outer object, and ReadRecord turns each list entry into a
 * TargetObject. ReadRecord throws a RecordError on a bad entry, which FromJson reports with the
 * entry's index, rejecting the whole list. In play, SetOff takes the offers and moves
 * countCollected, which Done and GetCount weigh against targetCount.
 */
#include "levels/TargetObject.h"

#include <set>

#include "platform/engine/Excerpt.h"
#include "platform/engine/Json.h"
#include "platform/engine/Resources.h"

namespace Quince::Scripts::Targets {

// The count is not capped at the target: 12 collected of 10 makes GetCount -2, and Done stays
// true.
bool TargetObject::SetOff(const GoalOffer& offer, int c) {
  switch (type) {
    case Target::SCORE:
      // A score goal takes over the total instead of adding, whatever the offer's kind, and
      // returns false because the offer itself is not used up.
      countCollected = offer.score;
      return false;
    case Target::COLLECT:
      // Colours read from an asset are 0..5, so an offer's default -1 and the special colours 555
      // and 1000 do not match them.
      if (offer.kind != GoalOffer::Kind::Piece || offer.color != color) return false;
      countCollected += c;
      return true;
    case Target::INGREDIENT:
      // The empty-picture test keeps a piece without a picture from matching an icon without a
      // name.
      if (offer.kind != GoalOffer::Kind::Piece || !icon || offer.picture.empty() || offer.picture != icon->name)
        return false;
      countCollected += c;
      return true;
    case Target::BLOCKS:
      if (offer.kind != GoalOffer::Kind::Jelly) return false;
      countCollected += c;
      return true;
  }
  return false;
}

namespace {

struct RecordError {
  std::string what;
};

// The order must follow the numbers of Target, because ReadRecord casts the index: "INGREDIENT" at
// 2 becomes Target::INGREDIENT.
const char* const kTypeNames[] = {"SCORE", "COLLECT", "INGREDIENT", "BLOCKS"};

// An absent optional key gives the fallback without a range check; a key that is present must hold
// a whole number within min..max, both included.
int IntField(const engine::Json& rec, const char* key, int min, int max, int fallback, bool required) {
  auto it = rec.find(key);
  if (it == rec.end()) {
    if (required) throw RecordError{std::string("\"") + key + "\" is missing"};
    return fallback;
  }
  if (!it->is_number_integer())
    throw RecordError{std::string("\"") + key + "\" must be a whole number, found " + engine::Excerpt(it->dump())};
  // Read wide and narrowed after the range test, so 5000000000 is refused instead of being cut
  // down to some other int.
  long long v = it->get<long long>();
  if (v < min || v > max)
    throw RecordError{std::string("\"") + key + "\" is " + std::to_string(v) + ", outside " + std::to_string(min) +
                      ".." + std::to_string(max)};
  return static_cast<int>(v);
}

TargetObject ReadRecord(const engine::Json& rec) {
  static const std::set<std::string> known = {"type", "icon", "color", "targetCount", "countCollected"};
  if (!rec.is_object()) throw RecordError{"a goal must be an object, found " + engine::Excerpt(rec.dump())};
  // A misspelt optional field such as "colour" is thus an error rather than a silent default.
  for (const auto& [key, value] : rec.items())
    if (!known.count(key))
      throw RecordError{"unknown field \"" + engine::Excerpt(key) + "\" (fields: type, icon, color, targetCount, countCollected)"};
  TargetObject t;
  auto type = rec.find("type");
  if (type == rec.end()) throw RecordError{"\"type\" is missing"};
  bool found = false;
  for (int i = 0; i < 4; ++i)
    if (type->is_string() && type->get<std::string>() == kTypeNames[i]) {
      t.type = static_cast<Target>(i);
      found = true;
    }
  if (!found) throw RecordError{"\"type\" must be SCORE, COLLECT, INGREDIENT or BLOCKS, found " + engine::Excerpt(type->dump())};
  // Needs t.type from above: the colour is compulsory for COLLECT goals, and in the others it may
  // be absent but is still checked when given.
  t.color = IntField(rec, "color", 0, kMaxPieceColors - 1, 0, t.type == Target::COLLECT);
  t.targetCount = IntField(rec, "targetCount", 0, 1000000, 0, true);
  t.countCollected = IntField(rec, "countCollected", 0, 1000000, 0, false);
  std::string iconName;
  if (auto icon = rec.find("icon"); icon != rec.end()) {
    if (!icon->is_string()) throw RecordError{"\"icon\" must be a picture name, found " + engine::Excerpt(icon->dump())};
    iconName = icon->get<std::string>();
  }
  // An absent and an empty icon count alike. INGREDIENT goals insist on one because SetOff matches
  // by the picture's name.
  if (iconName.empty() && t.type == Target::INGREDIENT)
    throw RecordError{"an INGREDIENT goal needs the ingredient's picture as \"icon\""};
  if (!iconName.empty()) {
    // Checked before the name is joined into a resource path.
    if (!engine::Resources::IsSafeName(iconName)) throw RecordError{"\"icon\" \"" + engine::Excerpt(iconName) + "\" is not a picture name"};
    t.icon = render::Sprites::Load("Sprites/" + iconName);
    if (!t.icon) throw RecordError{"\"icon\" \"" + engine::Excerpt(iconName) + "\" is not a picture in Sprites/"};
  }
  return t;
}

}  // namespace

// error is written on failure and left alone on success.
std::optional<TargetLevel> TargetLevel::FromJson(std::string_view text, const std::string& file, LevelError& error) {
  std::string syntax;
  auto json = engine::ParseJson(text, &syntax);
  if (!json) {
    error = {file, 0, syntax};
    return std::nullopt;
  }
  // The order matters: the list is looked up after it is known to exist.
  if (!json->is_object() || !json->contains("targets") || !(*json)["targets"].is_array()) {
    error = {file, 0, "expected an object with a \"targets\" list"};
    return std::nullopt;
  }
  for (const auto& [key, value] : json->items())
    if (key != "targets") {
      error = {file, 0, "unknown field \"" + engine::Excerpt(key) + "\" (only \"targets\")"};
      return std::nullopt;
    }
  TargetLevel level;
  const auto& list = (*json)["targets"];
  // An empty list is accepted and gives a level without goals.
  for (std::size_t i = 0; i < list.size(); ++i) {
    try {
      level.targets.push_back(ReadRecord(list[i]));
    } catch (const RecordError& e) {
      error = {file, 0, "targets[" + std::to_string(i) + "]: " + e.what};
      return std::nullopt;
    }
  }
  return level;
}

std::optional<TargetLevel> TargetLevel::Load(int level, LevelError& error) {
  auto text = engine::Resources::LoadText(TargetsResource(level));
  if (!text) {
    error = {TargetsFile(level), 0, "the goal list is missing"};
    return std::nullopt;
  }
  return FromJson(*text, TargetsFile(level), error);
}

}  // namespace Quince::Scripts::Targets
