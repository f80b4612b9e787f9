/*
 * Converts single input writes to short JSON lists and back, and game seconds to frame numbers and
 * back. The recorder uses the writing half, ToJson and SecondsAt; the scenario reader uses
 * FromJson and FrameAt, and the runner then hands the writes to Apply. Both halves have to stay
 * inverse to each other, or a recording no longer replays to the same end.
 */
#include "sim/ScenarioInput.h"

#include <cmath>

namespace scenario_input {
namespace {

using engine::InputWrite;
using engine::Json;
using engine::KeyCode;

constexpr double kFramesPerSecond = 60;

// Two decimals are the position to a hundredth of a pixel: enough to land on the same cell.
double Round2(float v) { return std::round(static_cast<double>(v) * 100) / 100; }

// Refuses infinities and sizes of a million or more, so the later narrowing to float stays in
// range.
bool Number(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) < 1e6; }

}  // namespace

// Rounding to the nearest frame undoes the four decimals of SecondsAt: frame 1 is written as
// 0.0167, which times 60 is 1.002 and comes back as 1; frame 741 is written as 12.35.
long FrameAt(double seconds) { return std::lround(seconds * kFramesPerSecond); }
double SecondsAt(long frame) { return std::round(static_cast<double>(frame) / kFramesPerSecond * 1e4) / 1e4; }

std::string KeyName(KeyCode key) {
  const int k = static_cast<int>(key);
  // The three ranges rely on consecutive key codes: F2 lies one past F1, so 1 + 1 gives "F2".
  if (key >= KeyCode::A && key <= KeyCode::Z) return std::string(1, static_cast<char>('A' + (k - static_cast<int>(KeyCode::A))));
  if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
    return std::string(1, static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0))));
  if (key >= KeyCode::F1 && key <= KeyCode::F12) return "F" + std::to_string(k - static_cast<int>(KeyCode::F1) + 1);
  switch (key) {
    case KeyCode::Escape: return "Escape";
    case KeyCode::Space: return "Space";
    case KeyCode::Return: return "Return";
    case KeyCode::Backspace: return "Backspace";
    case KeyCode::Tab: return "Tab";
    case KeyCode::Delete: return "Delete";
    case KeyCode::UpArrow: return "Up";
    case KeyCode::DownArrow: return "Down";
    case KeyCode::LeftArrow: return "Left";
    case KeyCode::RightArrow: return "Right";
    default: return "";
  }
}

// Searches by naming each code in turn, so KeyName is the one table for both directions and a new
// key is added there.
KeyCode KeyFromName(const std::string& name) {
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
    if (KeyName(static_cast<KeyCode>(k)) == name) return static_cast<KeyCode>(k);
  return KeyCode::None;
}

Json ToJson(const InputWrite& w) {
  switch (w.kind) {
    case InputWrite::Kind::Move: return Json::array({"move", Round2(w.position.x), Round2(w.position.y)});
    case InputWrite::Kind::Button: {
      Json j = Json::array({w.down ? "press" : "release"});
      // The first button stays unnumbered: button 0 gives ["press"], button 1 gives ["press", 1].
      if (w.button != 0) j.push_back(w.button);
      return j;
    }
    case InputWrite::Kind::Key: return Json::array({"key", KeyName(w.key), w.down ? "down" : "up"});
    case InputWrite::Kind::Text: return Json::array({"text", w.text});
    case InputWrite::Kind::Scroll: return Json::array({"scroll", Round2(w.position.x), Round2(w.position.y)});
  }
  return nullptr;
}

bool FromJson(const Json& item, InputWrite& w, std::string& why) {
  // The general reason is set up front, so each plain "return false" below carries it. It stays
  // filled on success too, so it means something only after false.
  why = "must be [\"move\", x, y], [\"press\"], [\"release\"], [\"key\", name, \"down\" or \"up\"], [\"text\", t] or "
        "[\"scroll\", x, y], found " + item.dump();
  if (!item.is_array() || item.empty() || !item[0].is_string()) return false;
  const std::string verb = item[0].get<std::string>();
  if (verb == "move" || verb == "scroll") {
    if (item.size() != 3 || !Number(item[1]) || !Number(item[2])) return false;
    w.kind = verb == "move" ? InputWrite::Kind::Move : InputWrite::Kind::Scroll;
    w.position = {item[1].get<float>(), item[2].get<float>()};
    return true;
  }
  if (verb == "press" || verb == "release") {
    if (item.size() > 2 || (item.size() == 2 && (!item[1].is_number_integer() || item[1].get<int>() < 0 || item[1].get<int>() > 2)))
      return false;
    w.kind = InputWrite::Kind::Button;
    w.down = verb == "press";
    w.button = item.size() == 2 ? item[1].get<int>() : 0;
    return true;
  }
  if (verb == "key") {
    if (item.size() != 3 || !item[1].is_string() || (item[2] != Json("down") && item[2] != Json("up"))) return false;
    w.kind = InputWrite::Kind::Key;
    w.key = KeyFromName(item[1].get<std::string>());
    w.down = item[2] == Json("down");
    // The comma expression replaces the general reason with this one and returns false; by now the
    // write is already partly filled.
    if (w.key == KeyCode::None) return why = "unknown key " + item[1].dump(), false;
    return true;
  }
  if (verb == "text") {
    if (item.size() != 2 || !item[1].is_string()) return false;
    w.kind = InputWrite::Kind::Text;
    w.text = item[1].get<std::string>();
    return true;
  }
  return false;
}

// The order matters: a move listed before a press puts the pointer in place before the button goes
// down.
void Apply(const std::vector<InputWrite>& writes) {
  for (const InputWrite& w : writes) switch (w.kind) {
      case InputWrite::Kind::Move: engine::Input::SetMousePosition(w.position); break;
      case InputWrite::Kind::Button: engine::Input::SetMouseButton(w.button, w.down); break;
      case InputWrite::Kind::Key: engine::Input::SetKey(w.key, w.down); break;
      case InputWrite::Kind::Text: engine::Input::AddTypedText(w.text); break;
      case InputWrite::Kind::Scroll: engine::Input::AddScroll(w.position); break;
    }
}

}  // namespace scenario_input
