#include "sim/Recorder.h"

#include "platform/engine/Files.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "progress/DateTimeText.h"
#include "sim/ScenarioInput.h"
#include "sim/ScenarioMap.h"
#include "sim/SessionState.h"
#include "ui/PressElement.h"

namespace quince::sim {

using engine::InputWrite;
using engine::Json;

namespace {

// The record file as the game will read it at its start; null when there is none (a new player)
// or it does not hold a record the scenario format takes (the game starts it anew then too).
Json StartRecord() {
  const auto text = engine::ReadFile(engine::Paths::DataDir() / "myFile.txt");
  auto j = text ? engine::ParseJson(*text) : std::nullopt;
  std::string why;
  if (!j || !scenario_map::CheckRecordFields(*j, why)) return nullptr;
  return *j;
}

// Preference values the scenario format takes: whole numbers and texts.
Json StartPrefs() {
  const auto text = engine::ReadFile(engine::Paths::DataDir() / engine::PlayerPrefs::FileName());
  auto j = text ? engine::ParseJson(*text) : std::nullopt;
  Json prefs = Json::object();
  if (j && j->is_object())
    for (const auto& [key, value] : j->items())
      if (value.is_number_integer() || value.is_string()) prefs[key] = value;
  return prefs;
}

}  // namespace

Recorder::Recorder(std::filesystem::path file, const RecordingStart& start)
    : file_(std::move(file)), launch_(start.where == RecordingStart::Where::Launch) {
  using Where = RecordingStart::Where;
  if (start.where == Where::Level) head_["level"] = start.level.value_or(1);
  head_["start"] = start.where == Where::Level ? "level" : start.where == Where::Map ? "map" : "launch";
  if (!start.ads.is_null()) head_["ads"] = start.ads;
  head_["seed"] = start.seed;
  head_["clock"] = date_text::Now();
  if (Json prefs = StartPrefs(); !prefs.empty()) head_["prefs"] = prefs;
  if (Json record = StartRecord(); !record.is_null()) head_["record"] = record;
  engine::Input::SetWriteObserver([this](const InputWrite& w) { Hear(w); });
}

Recorder::~Recorder() { engine::Input::SetWriteObserver(nullptr); }

// Pointer motion is kept only where the game can feel it: where a press or a release happens, and
// while the button is held. Hovering in between is left out.
void Recorder::Hear(const InputWrite& w) {
  if (w.kind == InputWrite::Kind::Move) {
    pointer_ = w.position;
    pointerKnown_ = true;
    return;
  }
  FlushPointer();
  if (w.kind == InputWrite::Kind::Button && w.button == 0) buttonHeld_ = w.down;
  pending_.push_back(w);
}

void Recorder::FlushPointer() {
  // The replay's pointer starts where the recorder's sent one does: at the origin.
  if (!pointerKnown_ || (pointer_.x == pointerSent_.x && pointer_.y == pointerSent_.y)) return;
  pending_.push_back({InputWrite::Kind::Move, pointer_});
  pointerSent_ = pointer_;
}

void Recorder::BeforeFrame() {
  if (buttonHeld_) FlushPointer();
  if (pending_.empty()) return;
  Json writes = Json::array();
  for (const InputWrite& w : pending_) writes.push_back(scenario_input::ToJson(w));
  actions_.push_back({{"at", scenario_input::SecondsAt(engine::Time::frameCount())}, {"input", writes}});
  pending_.clear();
}

Json Recorder::Scenario() const {
  Json s = head_;
  Json actions = actions_;
  actions.push_back({{"until", scenario_input::SecondsAt(engine::Time::frameCount())}});
  s["actions"] = actions;
  return s;
}

// One field a line, and one action a line: a recording stays readable and diffs well.
static std::string RecordingText(const Json& s) {
  std::string text = "{";
  bool first = true;
  for (const auto& [key, value] : s.items()) {
    text += first ? "\n" : ",\n";
    first = false;
    text += "  " + Json(key).dump() + ": ";
    if (key == "actions" && !value.empty()) {
      text += "[";
      for (std::size_t i = 0; i < value.size(); ++i) text += (i ? ",\n    " : "\n    ") + engine::DumpCompact(value[i]);
      text += "\n  ]";
    } else {
      text += engine::DumpCompact(value);
    }
  }
  return text + "\n}\n";
}

bool Recorder::Finish(std::string& why) {
  Json s = Scenario();
  Json expect = SessionState();
  if (launch_) {
    // A session from the menu may end outside a level: then where it ended is what is compared.
    if (expect["state"].is_null()) expect = Json::object();
    expect["scene"] = engine::SceneManager::GetActiveScene().name;
  }
  if (expect.contains("state")) expect["popups"] = ui::OpenPopups();  // a level's result has them
  s["expect"] = expect;
  std::string error;
  if (!engine::WriteFileAtomic(file_, RecordingText(s), &error)) {
    why = "cannot write " + file_.string() + ": " + error;
    return false;
  }
  return true;
}

}  // namespace quince::sim
