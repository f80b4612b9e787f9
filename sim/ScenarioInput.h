#pragma once
// The raw input of a recorded window session (`quince --record`): what the window's backend wrote
// into the game's input before a frame, as scenario actions, and its replay.
//
//   {"at": 12.35, "input": [["move", 270, 480], ["press"]]}
//
// `at` counts game seconds from the start of the run (frames / 60): the writes are made once that
// many frames have run, then the frame they belong to runs.
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Json.h"

namespace scenario_input {

// 60 frames a game second: a moment as the number of frames run before it.
long FrameAt(double seconds);
double SecondsAt(long frame);

// One write as its JSON list: ["move", x, y], ["press"], ["release"] (the first button; other
// buttons add their number: ["press", 1]), ["key", "W", "down"|"up"], ["text", "abc"], ["scroll", x, y].
engine::Json ToJson(const engine::InputWrite& write);
// The reverse; false with a reason for anything else.
bool FromJson(const engine::Json& item, engine::InputWrite& write, std::string& why);

// The key's name in recordings ("W", "Space", "F2", "0", "Left"), and back (None when unknown).
std::string KeyName(engine::KeyCode key);
engine::KeyCode KeyFromName(const std::string& name);

// Makes the writes, as the backend made them.
void Apply(const std::vector<engine::InputWrite>& writes);

}  // namespace scenario_input
