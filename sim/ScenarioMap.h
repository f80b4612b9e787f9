#pragma once
// What scenarios do on the level map and with the player's data: the start (wall clock,
// preference values, record fields), tapping a node, dragging the map, and the result's record,
// preferences, map and refill label.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/Json.h"

namespace scenario_map {

// The start of a scenario's wall clock when it sets none: the same result on every run.
inline constexpr const char* kDefaultClock = "2026-01-14 12:00:00";

struct Start {
  std::string clock = kDefaultClock;
  std::vector<std::pair<std::string, std::variant<int, std::string>>> prefs;
  engine::Json record = engine::Json::object();  // fields laid over a new player's record
};

// Checks a "record" object against the record's layout; the reason on failure.
bool CheckRecordFields(const engine::Json& fields, std::string& why);

// Before the game scene is built: the wall clock, the preference values, and the record file in
// the data folder (read by the record holder as it wakes).
void Prepare(const Start& start);

// The level map is on the screen.
bool MapShown();

// Presses and releases a map node, scrolling the map first when the node is out of view, as a
// player would. The reason when there is no such node.
// `frames(n)` runs n frames of the game.
bool TapNode(int number, const std::function<void(int)>& frames, std::string& why);
// Drags the map with one finger by `pixels` downwards (negative: upwards), then lets it glide for a
// second. The reason when the map is not shown.
bool DragMap(float pixels, const std::function<void(int)>& frames, std::string& why);

// The result's extra fields.
engine::Json RecordResult();
engine::Json PrefsResult();
engine::Json MapResult();
std::string RefillLabelText();

}  // namespace scenario_map
