/*
 * Lays out the player's data before the game scene exists, plays the level map through the
 * pointer, and reads record, preferences and map back as JSON. Prepare has to run after the data
 * folder is chosen and before the scene is built, since it writes the record file there. TapNode
 * and DragMap write input and let the caller's function run the frames; the result functions look
 * up the live session anew and give null or empty values without one.
 */
#include "sim/ScenarioMap.h"

#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "sim/ScenarioRunner.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Files.h"
#include "platform/engine/Input.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/WallClock.h"
#include "platform/render/Graphic.h"
#include "progress/DateTimeText.h"
#include "progress/LivesRefillLabel.h"
#include "services/RecordStore.h"
#include "services/GameData.h"
#include "session/LevelManager.h"

using engine::Json;

namespace scenario_map {
namespace {

// Starts from a default record so that a few given fields can be read as a whole one. A given
// field replaces the old value entirely; nested lists are not merged.
Json Overlay(const Json& fields) {
  auto base = engine::ParseJson(GameData{}.ToJson());
  Json j = base ? *base : Json::object();
  for (const auto& [key, value] : fields.items()) j[key] = value;
  return j;
}

bool InView(const engine::Camera& cam, engine::Vec3 world) {
  const engine::Vec3 s = cam.WorldToScreenPoint(world);
  return s.x >= 0 && s.y >= 0 && s.x <= static_cast<float>(cam.pixelWidth()) && s.y <= static_cast<float>(cam.pixelHeight());
}

}  // namespace

// Checks in three steps: the names against those a default record writes, then whether the record
// can be read with the fields laid over it, then the smaller problems that reading reports.
bool CheckRecordFields(const Json& fields, std::string& why) {
  if (!fields.is_object()) return why = "must be an object of record fields", false;
  const auto known = engine::ParseJson(GameData{}.ToJson());
  for (const auto& [key, value] : fields.items())
    if (!known || !known->contains(key)) return why = "unknown record field \"" + key + "\"", false;
  std::string error;
  std::vector<std::string> problems;
  if (!GameData::FromJson(engine::DumpCompact(Overlay(fields)), &error, &problems)) return why = error, false;
  if (!problems.empty()) return why = problems.front(), false;  // a scenario says what it means
  return true;
}

void Prepare(const Start& start) {
  // A clock text that does not parse leaves the clock as it was; the scenario reader has already
  // refused such a text.
  if (auto t = date_text::Parse(start.clock)) engine::WallClock::SetFixed(*t);
  for (const auto& [key, value] : start.prefs) {
    if (const int* i = std::get_if<int>(&value))
      engine::PlayerPrefs::SetInt(key, *i);
    else
      engine::PlayerPrefs::SetString(key, std::get<std::string>(value));
  }
  // With no record fields no file is written, so a kept data folder goes on with the record it
  // holds.
  if (!start.record.empty()) {
    // What a new player's record holds (levels, boosts) stays unless the scenario gives it.
    GameData fresh;
    fresh.AddStarLevels();
    fresh.AddScoreLevels();
    // One entry of quantity 0 per boost: the runner's "player" stock sets quantities on entries it
    // finds and adds none.
    for (int i = 0; i < static_cast<int>(BoostType::None); ++i) fresh.UBoosters.push_back({static_cast<BoostType>(i), 0});
    auto base = engine::ParseJson(fresh.ToJson());
    Json j = base ? *base : Json::object();
    for (const auto& [key, value] : start.record.items()) j[key] = value;
    engine::WriteFileAtomic(engine::Paths::DataDir() / "myFile.txt", engine::DumpCompact(j));
  }
}

// The live scene's map; null without one.
LevelsMap* Map() {
  // Asked of the current session on each call, because a reloaded scene brings a new LevelManager
  // and a new map.
  LevelManager* session = LevelManager::THIS.get();
  return session && session->LevelsMap ? session->LevelsMap->GetComponent<LevelsMap>() : nullptr;
}

bool MapShown() {
  LevelsMap* map = Map();
  return map && map->gameObject()->activeInHierarchy();
}

bool TapNode(int number, const std::function<void(int)>& frames, std::string& why) {
  if (!MapShown()) return why = "the map is not shown", false;
  LevelsMap* map = Map();
  MapLevel* node = map->GetLevel(number);
  if (!node) return why = "the map has no level " + std::to_string(number), false;
  engine::Camera* cam = engine::Camera::main();
  const engine::Vec3 at = node->transform().position();
  if (!InView(*cam, at) && map->mapCamera) {
    map->mapCamera->SetPosition(at.xy());
    frames(1);
  }
  // Projected after the scroll and its frame, since moving the camera changes where the node lies
  // on the screen.
  const engine::Vec2 screen = cam->WorldToScreenPoint(at).xy();
  engine::Input::SetMousePosition(screen);
  engine::Input::SetMouseButton(0, true);
  // Press and release get a frame of their own, so the game sees the button held for one frame.
  frames(1);
  engine::Input::SetMouseButton(0, false);
  frames(1);
  return true;
}

bool DragMap(float pixels, const std::function<void(int)>& frames, std::string& why) {
  if (!MapShown()) return why = "the map is not shown", false;
  constexpr int kSteps = 10;
  // The drag is centred on the middle of the 540 x 960 screen: 200 pixels go from y 580 to 380 in
  // ten steps of 20.
  engine::Vec2 p{270, 480 + pixels / 2};
  engine::Input::SetMousePosition(p);
  engine::Input::SetMouseButton(0, true);
  frames(1);
  for (int i = 0; i < kSteps; ++i) {
    p.y -= pixels / kSteps;
    engine::Input::SetMousePosition(p);
    frames(1);
  }
  engine::Input::SetMouseButton(0, false);
  frames(60);
  return true;
}

Json RecordResult() {
  const RecordStore* db = ScenarioRecord();
  if (!db) return nullptr;
  auto j = engine::ParseJson(db->data.ToJson());
  return j ? *j : Json(nullptr);
}

Json PrefsResult() {
  // Values live in memory until saved, and the result is read from the file.
  engine::PlayerPrefs::Save();
  const auto text = engine::ReadFile(engine::Paths::DataDir() / engine::PlayerPrefs::FileName());
  auto j = text ? engine::ParseJson(*text) : std::nullopt;
  return j ? *j : Json::object();
}

Json MapResult() {
  LevelsMap* map = Map();
  if (!map) return nullptr;
  Json open = Json::array();
  std::string stars;
  for (MapLevel* n : map->GetMapLevels()) {
    if (!n->IsLocked) open.push_back(n->Number);
    int shown = 0;
    // Counts the active star objects; three nodes with 3, 1 and 0 of them give "3 1 0".
    for (const auto* s : {&n->Star1, &n->Star2, &n->Star3}) shown += *s && (*s)->activeSelf();
    stars += (stars.empty() ? "" : " ") + std::to_string(shown);
  }
  // Where the camera that draws stands: what the player sees, whatever moved.
  Json camera = nullptr;
  if (const engine::Camera* cam = engine::Camera::main()) {
    const engine::Vec2 p = cam->transform().position().xy();
    // Three decimals keep tiny float differences out of the comparison.
    camera = Json::array({std::round(double(p.x) * 1000) / 1000, std::round(double(p.y) * 1000) / 1000});
  }
  return {{"shown", map->gameObject()->activeInHierarchy()},
          {"open", open},
          {"stars", stars},
          {"avatar", map->characterLevelNumber()},
          {"camera", camera}};
}

std::string RefillLabelText() {
  LevelsMap* map = Map();
  engine::Transform* t = map ? map->transform().Find("MapCanvas/TopBar/Timer") : nullptr;
  auto* counter = t ? t->gameObject()->GetComponent<LivesRefillLabel>() : nullptr;
  return counter && counter->text ? counter->text->text : "";
}

}  // namespace scenario_map
