#pragma once
// `quince --record FILE.json`: the window session written as a scenario that `quince sim` replays
// to the same end. What is kept: the seed, the wall clock, the player's record and preferences as
// the session started, and every write of the window's input (pointer, buttons, keys, typing,
// wheel) at the frame it was made for; the session's end state goes into `expect`.
//
// The replay is exact because the recorded window runs as a scenario does: 1/60 s game frames
// whatever the real time, the game scene built as the scenario runner builds it (no ads, unless the
// session starts at the menu, whose ads the scenario then has too), the mouse read as the mouse.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Json.h"

namespace quince::sim {

struct RecordingStart {
  enum class Where { Level, Map, Launch };
  Where where = Where::Map;  // `--level N`, `--map`, or the start screen and the menu
  std::optional<int> level;  // with Where::Level
  std::uint32_t seed = 0;    // what the game's random source was seeded with
  // The house ads the window plays with (a session from the menu has them, as the game does):
  // the scenario's "ads" object; null for none.
  engine::Json ads;
};

class Recorder {
 public:
  // Reads the start (record, preferences, clock) from the data folder; call before the first frame.
  Recorder(std::filesystem::path file, const RecordingStart& start);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Right before each frame: the writes since the frame before become one action.
  void BeforeFrame();
  // The session as it ends: the scenario with its `expect`, written atomically. False with why.
  bool Finish(std::string& why);

  // The scenario so far (tests).
  engine::Json Scenario() const;

 private:
  void Hear(const engine::InputWrite& write);
  void FlushPointer();

  std::filesystem::path file_;
  bool launch_ = false;               // started on the start screen
  engine::Json head_;                  // the scenario's fields before its actions
  engine::Json actions_ = engine::Json::array();
  std::vector<engine::InputWrite> pending_;
  engine::Vec2 pointer_, pointerSent_;  // the pointer now, and as the last write put it
  bool pointerKnown_ = false, buttonHeld_ = false;
};

}  // namespace quince::sim
