/*
 * Reads a scenario from JSON into checked form, plays it on a live game without a window, and
 * reports the state it ended in. ParseScenario and its helpers throw Bad inside and return one
 * error text, so the Runner sees checked actions. RunScenario swaps process-wide state (data
 * folder, services, engine, screen size, server), lets one Runner play, and puts it back, so two
 * runs cannot overlap. The Runner turns actions into pointer, key and service calls in Do, starts
 * the level when an action needs a board, and throws Fail, which Run turns into a status and a
 * message.
 */
#include "sim/ScenarioRunner.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>

#include "audio/AudioBanks.h"
#include "services/AdObjects.h"
#include "services/RecordStoreOwner.h"
#include "board/Item.h"
#include "board/Square.h"
#include "platform/engine/Camera.h"
#include "platform/engine/DataDirLock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Excerpt.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Task.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdk/DefaultServices.h"
#include "platform/sdk/GameServer.h"
#include "platform/sdk/HouseAds.h"
#include "platform/sdk/Network.h"
#include "platform/sdk/RemoteCloudDatabase.h"
#include "platform/sdk/Secrets.h"
#include "progress/DateTimeText.h"
#include "progress/InitScript.h"
#include "services/AdObjects.h"
#include "services/AdsController.h"
#include "services/RecordStore.h"
#include "session/LevelManager.h"
#include "session/PlainSession.h"
#include "sim/ScenarioAccount.h"
#include "sim/ScenarioInput.h"
#include "sim/SessionState.h"
#include "ui/BoostBar.h"
#include "ui/BoostIcon.h"
#include "ui/LevelScene.h"
#include "ui/PressElement.h"
#include "ui/popups/OfferPopups.h"
#include "ui/popups/PopupSupport.h"

using engine::Json;
using engine::KeyCode;

namespace {

// The position in this list is the BoostType value: Boost casts the index to the type and messages
// index back by type, so the order has to follow the enum.
const char* const kBoostNames[] = {"ExtraMoves", "Packages", "Stripes", "ExtraTime",
                                   "Bomb",       "Colorful_bomb", "Hand", "Random_color"};


constexpr const char* kPlayButton = "CanvasGlobal/MenuPlay/Image/Play";

// Carries a message from the checking helpers up to the single catch in ParseScenario, which puts
// the scenario's file name in front.
struct Bad {
  std::string what;
};

std::string List(std::initializer_list<const char*> names) {
  std::string s;
  for (const char* n : names) s += (s.empty() ? "" : ", ") + std::string(n);
  return s;
}

// A misspelt field becomes an error instead of being passed over. The text in `where` goes
// directly before the message, so callers include its punctuation, as in "player: ".
void OnlyFields(const Json& obj, const std::string& where, std::initializer_list<const char*> known) {
  for (const auto& [key, value] : obj.items()) {
    bool ok = false;
    for (const char* k : known) ok |= key == k;
    if (!ok) throw Bad{where + "unknown field \"" + key + "\" (fields: " + List(known) + ")"};
  }
}

// The range is compared in 64 bits before the cast, so 5000000000 is reported as out of range and
// not wrapped. The bounds given have to fit an int themselves.
int Int(const Json& v, const std::string& where, long long min, long long max) {
  if (!v.is_number_integer()) throw Bad{where + "must be a whole number, found " + v.dump()};
  const long long n = v.get<long long>();
  if (n < min || n > max)
    throw Bad{where + "is " + std::to_string(n) + ", outside " + std::to_string(min) + ".." + std::to_string(max)};
  return static_cast<int>(n);
}

BoostType Boost(const Json& v, const std::string& where) {
  if (v.is_string())
    for (int i = 0; i < 8; ++i)
      if (v.get<std::string>() == kBoostNames[i]) return static_cast<BoostType>(i);
  throw Bad{where + "must be a boost name (ExtraMoves, Packages, Stripes, ExtraTime, Bomb, Colorful_bomb, Hand, "
                    "Random_color), found " + v.dump()};
}

// A smaller set than recordings use: this serves the "key" action, while recorded keys go through
// scenario_input::KeyFromName.
KeyCode Key(const Json& v, const std::string& where) {
  static const std::map<std::string, KeyCode> keys = {{"Space", KeyCode::Space}, {"W", KeyCode::W},
                                                      {"L", KeyCode::L},         {"F2", KeyCode::F2},
                                                      {"F3", KeyCode::F3},       {"Escape", KeyCode::Escape},
                                                      {"U", KeyCode::U}};
  if (v.is_string())
    if (auto it = keys.find(v.get<std::string>()); it != keys.end()) return it->second;
  throw Bad{where + "must be one of Space, W, L, F2, F3, Escape, U, found " + v.dump()};
}

// Finds the one verb in the object, then checks its value and copies it into the fields that verb
// uses. The `where` text, such as "actions[3]", stays with the action so that a failure during the
// run can name it too.
ScenarioAction ReadAction(const Json& a, const std::string& where) {
  if (!a.is_object()) throw Bad{where + ": an action must be an object, found " + a.dump()};
  // "settle" is an action of its own, and also the option of drag and tap that says whether to wait.
  static const char* const verbs[] = {"drag",    "tap",     "boost",   "choose", "key",     "wait", "offer",
                                      "tapNode", "dragMap", "clock",   "app",    "restart", "ad",   "network",
                                      "type",    "press",   "chooser", "input",  "until"};
  std::string verb;
  for (const char* v : verbs)
    if (a.contains(v)) {
      // Two verbs in one object would leave open which comes first, so they are refused.
      if (!verb.empty()) throw Bad{where + ": one action per object (found \"" + verb + "\" and \"" + v + "\")"};
      verb = v;
    }
  // Looked at last, so {"drag": [...], "settle": false} stays a drag with an option and {"settle":
  // true} alone is the waiting action.
  if (verb.empty() && a.contains("settle")) verb = "settle";
  if (verb.empty())
    throw Bad{where + ": no action in " + a.dump() +
              " (actions: drag, tap, boost, choose, key, wait, settle, offer, tapNode, dragMap, clock, app, restart, ad, "
              "network, type, press, chooser, input, until)"};
  ScenarioAction act;
  act.where = where;
  const std::string at = where + "." + verb + " ";
  const Json& v = a[verb];
  if (verb == "drag" || verb == "tap") {
    OnlyFields(a, where + ": ", {verb.c_str(), "settle"});
    const std::size_t n = verb == "drag" ? 3 : 2;
    if (!v.is_array() || v.size() != n)
      throw Bad{at + (verb == "drag" ? "must be [col, row, direction]" : "must be [col, row]") + ", found " + v.dump()};
    act.kind = verb == "drag" ? ScenarioAction::Kind::Drag : ScenarioAction::Kind::Tap;
    act.col = Int(v[0], at + "col ", 0, 99);
    act.row = Int(v[1], at + "row ", 0, 99);
    if (n == 3) {
      // A direction that is not a text becomes "" and fails the same test as a wrong word.
      const std::string d = v[2].is_string() ? v[2].get<std::string>() : "";
      if (d != "left" && d != "right" && d != "up" && d != "down")
        throw Bad{at + "direction must be left, right, up or down, found " + v[2].dump()};
      act.direction = d;
    }
    // When left out, the field keeps the value ScenarioAction starts with.
    if (a.contains("settle")) {
      if (!a["settle"].is_boolean()) throw Bad{where + ".settle must be true or false, found " + a["settle"].dump()};
      act.settle = a["settle"].get<bool>();
    }
    return act;
  }
  if (verb == "input") {
    OnlyFields(a, where + ": ", {"input", "at"});
    act.kind = ScenarioAction::Kind::Input;
    // "at" has to be there: without it the writes would belong to no frame. The upper bound is one
    // day of game seconds, and FrameAt turns 12.35 into frame 741.
    if (!a.contains("at") || !a["at"].is_number() || a["at"].get<double>() < 0 || a["at"].get<double>() > 86400)
      throw Bad{where + ".at must be the game seconds from the start, 0 to 86400" +
                (a.contains("at") ? ", found " + a["at"].dump() : std::string())};
    act.frame = scenario_input::FrameAt(a["at"].get<double>());
    if (!v.is_array()) throw Bad{at + "must be a list of input writes, found " + v.dump()};
    for (std::size_t i = 0; i < v.size(); ++i) {
      engine::InputWrite w;
      std::string why;
      // The index names the faulty write within the list, counted from 0.
      if (!scenario_input::FromJson(v[i], w, why)) throw Bad{at + "[" + std::to_string(i) + "] " + why};
      act.writes.push_back(w);
    }
    return act;
  }
  // The verbs with a second field (drag, tap, input) have returned by now; for the rest the verb
  // has to be the object's single field.
  OnlyFields(a, where + ": ", {verb.c_str()});
  if (verb == "until") {
    act.kind = ScenarioAction::Kind::Until;
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 86400)
      throw Bad{at + "must be the game seconds from the start, 0 to 86400, found " + v.dump()};
    act.frame = scenario_input::FrameAt(v.get<double>());
  } else if (verb == "boost") {
    act.kind = ScenarioAction::Kind::Boost;
    act.boost = Boost(v, at);
  } else if (verb == "choose") {
    act.kind = ScenarioAction::Kind::Choose;
    if (!v.is_array()) throw Bad{at + "must be a list of boost names, found " + v.dump()};
    for (const Json& b : v) act.boosts.push_back(Boost(b, at));
  } else if (verb == "key") {
    act.kind = ScenarioAction::Kind::Key;
    act.key = Key(v, at);
    act.keyName = v.get<std::string>();
  } else if (verb == "wait") {
    act.kind = ScenarioAction::Kind::Wait;
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 3600)
      throw Bad{at + "must be game seconds from 0 to 3600, found " + v.dump()};
    act.seconds = v.get<double>();
  } else if (verb == "tapNode") {
    act.kind = ScenarioAction::Kind::TapNode;
    act.node = Int(v, at, 1, 999);
  } else if (verb == "dragMap") {
    act.kind = ScenarioAction::Kind::DragMap;
    if (!v.is_number() || std::abs(v.get<double>()) > 4000)
      throw Bad{at + "must be screen pixels from -4000 to 4000, found " + v.dump()};
    act.pixels = v.get<float>();
  } else if (verb == "clock") {
    act.kind = ScenarioAction::Kind::Clock;
    // Ten years of 365 days are 315360000 seconds, which fits an int. This bounds one move; the
    // sum of several is checked when the clock is moved.
    act.seconds = Int(v, at, 0, 10 * 365 * 24 * 3600);
  } else if (verb == "app") {
    act.kind = ScenarioAction::Kind::App;
    if (v != Json("pause") && v != Json("resume") && v != Json("quit"))
      throw Bad{at + "must be \"pause\", \"resume\" or \"quit\", found " + v.dump()};
    act.app = v.get<std::string>();
  } else if (verb == "restart") {
    act.kind = ScenarioAction::Kind::Restart;
    act.seconds = Int(v, at, 0, 10 * 365 * 24 * 3600);
  } else if (verb == "type") {
    act.kind = ScenarioAction::Kind::Type;
    if (!v.is_array() || v.size() != 2 || !v[0].is_string() || !v[1].is_string())
      throw Bad{at + "must be [field, text], found " + v.dump()};
    act.field = v[0].get<std::string>();
    if (!scenario_account::IsField(act.field))
      throw Bad{at + "field must be one of loginEmail, loginPassword, signupEmail, signupPassword, signupCPassword, "
                     "signupUserName, forgetPassEmail, found " + v[0].dump()};
    act.text = v[1].get<std::string>();
  } else if (verb == "press") {
    act.kind = ScenarioAction::Kind::Press;
    if (!v.is_string() || v.get<std::string>().empty()) throw Bad{at + "must be a button's object path, found " + v.dump()};
    act.path = v.get<std::string>();
  } else if (verb == "chooser") {
    act.kind = ScenarioAction::Kind::Chooser;
    if (!v.is_string() || v.get<std::string>().empty())
      throw Bad{at + "must be a player's id or \"cancel\", found " + v.dump()};
    // "cancel" leaves playerId empty, which Answer takes as closing the chooser without a choice.
    if (v != Json("cancel")) act.playerId = v.get<std::string>();
  } else if (verb == "settle") {
    act.kind = ScenarioAction::Kind::Settle;
    if (v != Json(true)) throw Bad{at + "must be true, found " + v.dump()};
  } else if (verb == "ad") {
    act.kind = ScenarioAction::Kind::Ad;
    if (v != Json("watch") && v != Json("close")) throw Bad{at + "must be \"watch\" or \"close\", found " + v.dump()};
    act.watchAd = v == Json("watch");
  } else if (verb == "network") {
    act.kind = ScenarioAction::Kind::Network;
    if (!v.is_boolean()) throw Bad{at + "must be true or false, found " + v.dump()};
    act.network = v.get<bool>();
  } else {
    // Reached by "offer" alone, the one verb without a branch above. A verb added to the list
    // without its own branch would land here and be checked as an offer.
    act.kind = ScenarioAction::Kind::Offer;
    if (v != Json("continue") && v != Json("decline") && v != Json("video"))
      throw Bad{at + "must be \"continue\", \"decline\" or \"video\", found " + v.dump()};
    // "decline" sets neither flag, and the runner takes that as giving up.
    act.continueOffer = v == Json("continue");
    act.videoOffer = v == Json("video");
  }
  return act;
}

}  // namespace

// Tells whether an action needs a board in play; Run then starts the level first, and the parser
// uses the same answer to find a "choose" that comes too late. A key or a wait counts only off the
// map, because on the map it is done right there. Recorded input falls under the default: it holds
// its own presses, and starting the level for it would add presses the recording does not have.
bool StartsPlay(ScenarioAction::Kind kind, bool onMap) {
  using K = ScenarioAction::Kind;
  switch (kind) {
    case K::Drag:
    case K::Tap:
    case K::Boost:
    case K::Settle:
    case K::Offer:
    case K::Ad:
      return true;
    case K::Key:
    case K::Wait:
      return !onMap;
    default:
      return false;
  }
}

// Checks syntax first, then duplicate keys, then the fields with their combinations. On failure
// `error` holds one message with the file name in front and nothing is returned; on success
// `error` is left as it was.
std::optional<Scenario> ParseScenario(std::string_view text, const std::string& file, std::string& error) {
  std::string syntax;
  auto json = engine::ParseJson(text, &syntax);
  if (!json) {
    error = file + ": not JSON: " + syntax;
    return std::nullopt;
  }
  // A parsed object holds a key once, so a second one can be found only in the text itself.
  if (auto twice = engine::DuplicateJsonKey(text)) {
    error = file + ": \"" + *twice + "\" is given twice; a scenario says each thing once";
    return std::nullopt;
  }
  Scenario s;
  s.file = file;
  try {
    if (!json->is_object()) throw Bad{"a scenario must be a JSON object"};
    OnlyFields(*json, "", {"level", "levelText", "goals", "seed", "player", "board", "actions", "start", "saving", "expect",
                           "clock", "prefs", "record", "ads", "server"});
    const Json& j = *json;
    // Read ahead of the other fields because the start decides which of them fit. Whether the
    // value is a valid start at all is checked further down.
    const bool onMap = j.contains("start") && j["start"] == Json("map");
    const bool onMenu = j.contains("start") && j["start"] == Json("menu");
    const bool onLaunch = j.contains("start") && j["start"] == Json("launch");
    if (onMenu)
      for (const char* levelField : {"level", "levelText", "goals", "board", "player"})
        if (j.contains(levelField)) throw Bad{std::string("\"") + levelField + "\" belongs to a level; a scenario in the menu has none"};
    if (onLaunch)
      for (const char* field : {"level", "player"})
        if (j.contains(field))
          throw Bad{std::string("\"") + field +
                    "\" does not fit a launch: the map's nodes choose the level, and \"record\" gives the player's stock"};
    if (j.contains("level") && j.contains("levelText"))
      throw Bad{"give either \"level\" (a number) or \"levelText\" with \"goals\", not both"};
    if (!onMap && !onMenu && !onLaunch && !j.contains("level") && !j.contains("levelText"))
      throw Bad{"give either \"level\" (a number) or \"levelText\" with \"goals\""};
    if (j.contains("goals") && !j.contains("levelText"))
      throw Bad{"\"goals\" goes with \"levelText\"; a numbered level has its own"};
    if (j.contains("level")) {
      s.level = Int(j["level"], "level ", 1, 999);
    } else if (j.contains("levelText")) {
      if (!j["levelText"].is_string()) throw Bad{"levelText must be the level's text, found " + j["levelText"].dump()};
      s.levelText = j["levelText"].get<std::string>();
      if (!j.contains("goals") || !j["goals"].is_array()) throw Bad{"\"goals\" (a list of goal records) is missing"};
      // The list is wrapped as {"targets": [...]} and kept as text, the form in which it is handed
      // to the inline level.
      s.goalsJson = engine::DumpCompact(Json{{"targets", j["goals"]}});
    }
    if (j.contains("seed")) {
      const Json& seed = j["seed"];
      // The unsigned test refuses negative numbers and fractions; the second bound is the largest
      // 32-bit value, so the cast loses nothing.
      if (!seed.is_number_unsigned() || seed.get<unsigned long long>() > 0xffffffffull)
        throw Bad{"seed must be a whole number from 0 to 4294967295, found " + seed.dump()};
      s.seed = static_cast<std::uint32_t>(seed.get<unsigned long long>());
    }
    if (j.contains("player")) {
      const Json& p = j["player"];
      if (!p.is_object()) throw Bad{"player must be an object, found " + p.dump()};
      OnlyFields(p, "player: ", {"lives", "gems", "boosts"});
      if (p.contains("lives")) s.lives = Int(p["lives"], "player.lives ", 0, 99);
      if (p.contains("gems")) s.gems = Int(p["gems"], "player.gems ", 0, 1000000);
      if (p.contains("boosts")) {
        if (!p["boosts"].is_object()) throw Bad{"player.boosts must map boost names to counts"};
        // Each key is wrapped as a JSON text so that the check used for boost lists also covers
        // names used as keys.
        for (const auto& [name, count] : p["boosts"].items())
          s.stock.emplace_back(Boost(Json(name), "player.boosts key "), Int(count, "player.boosts." + name + " ", 0, 9999));
      }
    }
    if (j.contains("ads")) {
      const Json& a = j["ads"];
      if (!a.is_object()) throw Bad{"ads must be an object, found " + a.dump()};
      OnlyFields(a, "ads: ", {"network", "latency", "fill"});
      ScenarioAds ads;
      if (a.contains("network")) {
        if (!a["network"].is_boolean()) throw Bad{"ads.network must be true or false, found " + a["network"].dump()};
        ads.network = a["network"].get<bool>();
      }
      // A missing key leaves `out` at the default it came with; a present one has to lie between 0
      // and `hi`.
      auto number = [&](const char* key, double hi, const char* range, double& out) {
        if (!a.contains(key)) return;
        if (!a[key].is_number() || a[key].get<double>() < 0 || a[key].get<double>() > hi)
          throw Bad{std::string("ads.") + key + " must be a number from " + range + ", found " + a[key].dump()};
        out = a[key].get<double>();
      };
      number("latency", 60, "0 to 60", ads.latency);
      number("fill", 1, "0 to 1", ads.fill);
      // An empty object, "ads": {}, already turns the ads on, with the default network, latency
      // and fill.
      s.ads = ads;
    }
    if (j.contains("start")) {
      if (j["start"] != Json("map") && j["start"] != Json("popup") && j["start"] != Json("menu") &&
          j["start"] != Json("launch") && j["start"] != Json("level"))
        throw Bad{"start must be \"popup\" (the level's popup), \"map\", \"level\", \"menu\" or \"launch\", found " +
                  j["start"].dump()};
      // "popup" sets none of the four flags, so it means the same as leaving "start" out.
      s.onMap = j["start"] == Json("map");
      s.onMenu = onMenu;
      s.onLaunch = onLaunch;
      s.inLevel = j["start"] == Json("level");
    }
    if (j.contains("expect")) {
      if (!j["expect"].is_object()) throw Bad{"expect must be an object of result fields, found " + j["expect"].dump()};
      s.expect = j["expect"];
    }
    if (j.contains("server")) {
      if (!j["server"].is_string() || !sdk::GameServer::IsValidUrl(j["server"].get<std::string>()))
        throw Bad{"server must be a quince-server address (http:// or https://), found " + j["server"].dump()};
      s.server = j["server"].get<std::string>();
    }
    if (j.contains("saving")) {
      if (!j["saving"].is_boolean()) throw Bad{"saving must be true or false, found " + j["saving"].dump()};
      s.saving = j["saving"].get<bool>();
    }
    if (j.contains("clock")) {
      // Parsed here just to check it; the text is kept and parsed again when the start is
      // prepared.
      if (!j["clock"].is_string() || !date_text::Parse(j["clock"].get<std::string>()))
        throw Bad{"clock must be a local date-time \"YYYY-MM-DD HH:MM:SS\", found " + j["clock"].dump()};
      s.start.clock = j["clock"].get<std::string>();
    }
    if (j.contains("prefs")) {
      if (!j["prefs"].is_object()) throw Bad{"prefs must map preference keys to whole numbers or texts"};
      // Whole numbers have to fit 32 bits, since they are stored as int; fractions, booleans and
      // lists are refused.
      for (const auto& [key, value] : j["prefs"].items()) {
        if (value.is_number_integer())
          s.start.prefs.emplace_back(key, Int(value, "prefs." + key + " ", INT32_MIN, INT32_MAX));
        else if (value.is_string())
          s.start.prefs.emplace_back(key, value.get<std::string>());
        else
          throw Bad{"prefs." + key + " must be a whole number or a text, found " + value.dump()};
      }
    }
    if (j.contains("record")) {
      std::string why;
      if (!scenario_map::CheckRecordFields(j["record"], why)) throw Bad{"record: " + why};
      s.start.record = j["record"];
    }
    if (j.contains("board")) {
      if (!j["board"].is_array()) throw Bad{"board must be a list of rows of piece tokens"};
      // Only the row type can be checked here. Row count, column count and tokens wait for
      // LayBoard, because the level's size is known once it is loaded.
      for (const Json& row : j["board"]) {
        if (!row.is_string()) throw Bad{"board rows must be strings of tokens, found " + row.dump()};
        s.board.push_back(row.get<std::string>());
      }
    }
    if (j.contains("actions")) {
      if (!j["actions"].is_array()) throw Bad{"actions must be a list"};
      // Follows through the list what Run will do later, so a "choose" after play has begun is
      // reported before anything runs.
      bool played = false;
      for (std::size_t i = 0; i < j["actions"].size(); ++i) {
        ScenarioAction a = ReadAction(j["actions"][i], "actions[" + std::to_string(i) + "]");
        using K = ScenarioAction::Kind;
        const bool accountAction = a.kind == K::Type || a.kind == K::Press || a.kind == K::Chooser;
        const bool anywhere = a.kind == K::Wait || a.kind == K::Clock || a.kind == K::App || a.kind == K::Restart;
        if (s.onMenu && !accountAction && !anywhere)
          throw Bad{a.where + ": in the menu only type, press, chooser, wait, clock, app and restart are done"};
        if (!s.onMenu && !s.onLaunch && a.kind == K::Type)
          throw Bad{a.where + ": the account screen is in the menu (\"start\": \"menu\" or \"launch\")"};
        if (a.kind == ScenarioAction::Kind::Choose && played)
          throw Bad{a.where + ": before-level boosts are chosen before the level is played"};
        played |= StartsPlay(a.kind, s.viaMap() || s.inLevel);
        // A restart leaves the level, so before-level boosts may be chosen again after it.
        if (a.kind == ScenarioAction::Kind::Restart) played = false;
        s.actions.push_back(std::move(a));
      }
    }
  } catch (const Bad& b) {
    // Values are quoted whole above; a huge one is cut here, control bytes escaped.
    error = file + ": " + engine::Excerpt(b.what, 600);
    return std::nullopt;
  }
  return s;
}

// Writes a piece in the tokens LayBoard reads: a plain piece of colour 3 is "3", with horizontal
// stripes "3h", no piece ".". Anything without a case of its own gets its bare colour number.
std::string PieceToken(const Item* piece) {
  if (!piece) return ".";
  switch (piece->currentType) {
    case ItemsTypes::BOMB: return "B";
    case ItemsTypes::INGREDIENT: {
      // Both ingredients share one type and differ by picture, so the sprite's name decides;
      // without a sprite the answer is "I1".
      const auto s = piece->sprite();
      return s && s->name.find("ingredient_2") != std::string::npos ? "I2" : "I1";
    }
    case ItemsTypes::HORIZONTAL_STRIPPED: return std::to_string(piece->COLOR) + "h";
    case ItemsTypes::VERTICAL_STRIPPED: return std::to_string(piece->COLOR) + "v";
    case ItemsTypes::PACKAGE: return std::to_string(piece->COLOR) + "p";
    case ItemsTypes::NONE: break;
  }
  return std::to_string(piece->COLOR);
}

namespace {

// The program's scenes by build index: the start screen, the menu, the game scene.
constexpr int kStartScene = 0, kGameScene = 2;
// How long a launch's action waits for its screen (game seconds): the start screen takes six.
constexpr double kLaunchWaitSeconds = 15;

// This and the accessors below hand out a reference to a static made on first use. The setters at
// the end write through it and the Runner reads through it, so what the program handed over holds
// for later runs as well.
std::function<void(LevelManager&)>& SceneExtras() {
  static std::function<void(LevelManager&)> extras;
  return extras;
}

AudioBanks*& SceneBanks() {
  static AudioBanks* banks = nullptr;
  return banks;
}

AdObjects*& SceneAds() {
  static AdObjects* ads = nullptr;
  return ads;
}

// The program's ad objects, or the runner's own where it handed none.
AdObjects& KeptAds() {
  // Static, so it outlives a Runner: the registered scene builder holds its address and may run
  // again whenever the scene is reloaded.
  static AdObjects own;
  return SceneAds() ? *SceneAds() : own;
}

RecordStoreOwner*& SceneRecordOwner() {
  static RecordStoreOwner* owner = nullptr;
  return owner;
}

// The program's record holder's owner, or the runner's own where it handed none.
RecordStoreOwner& KeptRecord() {
  static RecordStoreOwner own;
  return SceneRecordOwner() ? *SceneRecordOwner() : own;
}

// One run of a scenario on the live world.
// Each `clock` or `restart` is in range, but many of them add up past the dates the clock can hold.
std::string ClockLimit() {
  return "the wall clock would be moved past the end of 2200, where the game's dates end; move it less";
}

// Plays one scenario once. It keeps a reference to the scenario, which has to outlive it. The
// world itself belongs to the engine, so what is left after Run can still be looked at until the
// engine is reset.
class Runner {
 public:
  explicit Runner(const Scenario& s) : s_(s) {}

  ScenarioOutcome Run();

 private:
  // Status 1 means the program could not get to its screen or into play; status 2 means the
  // scenario asked for something that cannot be done at that moment. Run catches it and still
  // reports the state reached.
  struct Fail {
    int status;
    std::string what;
  };

  void Frames(int n) { backend_.RunFrames(n); }
  void Seconds(double s) { backend_.RunSeconds(s); }
  // True once the condition holds, false when maxSeconds have gone by first. Some callers ignore
  // the answer and let their next step report what is missing.
  bool Until(const std::function<bool()>& done, double maxSeconds) { return backend_.RunUntil(done, maxSeconds); }

  void Build();
  void RegisterGame();
  void Launch();
  void AwaitScreen(const std::function<bool()>& ready);
  void OpenMenu();
  void Restart(double awaySeconds, const std::string& where);
  void OpenLevelPopup();
  void Choose(const ScenarioAction& a);
  void PressPlay();
  void StartPlaying();
  // A level is being prepared: its pre-play banner shows, its board is not yet played.
  static bool Preparing() {
    return lm()->GameStatus == GameState::PrepareGame || lm()->GameStatus == GameState::WaitForPopup;
  }
  void CloseInterstitial();
  void LayBoard();
  void Do(const ScenarioAction& a);
  void Settle(const std::string& where);
  void StartAds();
  void Ad(const ScenarioAction& a);
  Square* CellAt(const ScenarioAction& a);
  engine::Vec2 Screen(engine::Vec3 world) const {
    return engine::Camera::main()->WorldToScreenPoint(world).xy();
  }
  Json Result() const;
  Json MenuResult() const;
  Json LaunchResult() const;

  const Scenario& s_;
  engine::HeadlessBackend backend_;
  // The live session: a level started again ("Try again") reloads the scene and makes a new one.
  static LevelManager* lm() { return LevelManager::THIS.get(); }
  // Set when the board takes moves; while it is false, Run starts the level ahead of an action
  // that needs one. A restart clears it.
  bool playing_ = false;
  // The scenario's board goes onto the first level played; it stays set over a restart, so a later
  // level keeps the pieces it was filled with.
  bool boardLaid_ = false;
  // Keeps the end of Run from pressing Play by itself after a restart, which leaves the player on
  // the map.
  bool restarted_ = false;
  // Set by {"app": "quit"}, so that a following restart does not tell the game a second time that
  // it is quitting.
  bool quitSent_ = false;
  // Null without "ads", which is what the ad steps test. The SDK's default service shares
  // ownership until RunScenario clears it.
  std::shared_ptr<sdk::HouseAdService> ads_;
};

// Used at the start and again after a restart. The builder is registered before the load, because
// loading the scene is what runs it.
void Runner::Build() {
  // With ads the record saves too, so a win shows its ads.
  if (ads_) KeptAds().Ensure();
  RegisterGame();
  engine::SceneManager::LoadScene(kGameScene);
  Frames(1);  // the scene loads at the end of the frame
  if (!lm()) throw Fail{1, "the game scene was not built"};
}

void Runner::RegisterGame() {
  // Registered as the game registers its scene, so that reloading it (the failed popup's "Try
  // again") builds it anew; the builder keeps its own copy of what it needs.
  LevelSceneOptions options{!s_.saving && !ads_, false};
  options.banks = SceneBanks();
  options.ads = &KeptAds();
  options.record = &KeptRecord();
  std::optional<LevelManager::InlineLevel> inline_;
  // The two extra texts say where level and goals came from, for example "a.json levelText".
  if (!s_.levelText.empty())
    inline_ = LevelManager::InlineLevel{s_.levelText, s_.goalsJson, s_.file + " levelText", s_.file + " goals"};
  const bool withAds = static_cast<bool>(ads_);
  // Straight into the level (the first build only: a scene built again starts on the map).
  const std::optional<int> request = s_.inLevel && !restarted_ ? std::optional<int>(s_.level.value_or(1)) : std::nullopt;
  engine::SceneManager::RegisterScene(kGameScene, "game", [options, inline_, withAds, request] {
    // Asked for on each build, so the ad objects exist before the scene that is given them.
    if (withAds) KeptAds().Ensure();
    LevelManager* lm = BuildLevelScene(options);
    // The program's additions come right after the build, ahead of the inline level and the level
    // request, which are set on the finished LevelManager.
    if (SceneExtras()) SceneExtras()(*lm);
    if (inline_) lm->inlineLevel = *inline_;
    if (request) AddLevelRequest(*lm, *request);
  });
}

// As the installed program starts: the start screen, which opens the menu, whose Play opens the
// game scene on the map.
void Runner::Launch() {
  // The game scene has to be registered before the start screen loads, since nothing here steps in
  // again when the menu's Play opens it.
  RegisterGame();
  if (!engine::SceneManager::LoadScene(kStartScene)) throw Fail{1, "there is no start screen in this program"};
  Frames(1);
}

// Does nothing outside a launch. Running out of time is not a failure here: the step that follows
// looks for its screen itself and says what is missing.
void Runner::AwaitScreen(const std::function<bool()>& ready) {
  // In a launch the screen an action needs may still be on its way (the start screen's bar, the
  // menu's Play loading the map): the player waits for it.
  if (s_.onLaunch) Until(ready, kLaunchWaitSeconds);
}

// As the player closing the game and starting it again: it quits (saving what it saves), and a
// new game scene starts on the map from the same data folder.
void Runner::Restart(double awaySeconds, const std::string& where) {
  // After an {"app": "quit"} the game has already said its goodbye (and saved).
  if (!quitSent_) engine::Engine::Get().SendApplicationQuit();
  quitSent_ = false;
  // Quitting comes before the reset, while there is still a game to save. The clock moves between
  // the two games, so the new one wakes with the time away already passed, as for a player coming
  // back later.
  engine::Engine::Reset();
  if (!engine::WallClock::Advance(std::chrono::seconds(static_cast<long long>(awaySeconds))))
    throw Fail{2, where + ": " + ClockLimit()};
  // Preferences are read from the file again, as by a new process.
  engine::PlayerPrefs::Reload();
  if (s_.onMenu || s_.onLaunch) {
    // Every service starts again too: the account service finds the session it saved.
    sdk::ResetDefaultServices();
    if (s_.onLaunch)
      Launch();
    else
      OpenMenu();
  } else {
    // Build has run one frame to load the scene; the second lets the new scene run before the next
    // action.
    Build();
    Frames(1);
  }
  // The next action that needs a board has to start a level again.
  playing_ = false;
  restarted_ = true;
}

void Runner::OpenMenu() {
  std::string why;
  if (!scenario_account::OpenMenu([&](int n) { Frames(n); }, why)) throw Fail{1, why};
}

// As on the start screen: the ads start before the game scene, and have loaded when it opens.
void Runner::StartAds() {
  // The menu makes the ad objects as in the game; without "ads" they find no network, as with
  // the program's --offline.
  if (!s_.ads && s_.onLaunch) sdk::Network::SetReachable(false);
  // Without "ads" there is nothing more to start and ads_ stays null.
  if (!s_.ads) return;
  // The network state is set before the service is made, so its first requests already meet it.
  sdk::Network::SetReachable(s_.ads->network);
  sdk::HouseAdSettings settings;
  settings.loadLatency = s_.ads->latency;
  settings.fillRate = s_.ads->fill;
  ads_ = std::make_shared<sdk::HouseAdService>(settings);
  sdk::AdService::SetDefault(ads_);
  if (s_.onLaunch) return;  // the start screen makes the ad objects itself
  KeptAds().Ensure();
  // Gives the first ads time to load. With a "latency" above 1.5 they are still on their way when
  // the game scene opens.
  Seconds(1.5);
}

void Runner::Ad(const ScenarioAction& a) {
  if (!ads_) throw Fail{2, a.where + ": the scenario has no \"ads\""};
  auto showing = [&] { return ads_->Screen().fullScreen.has_value(); };
  // The ad may open a moment after the action that caused it, so it gets two game seconds to
  // appear.
  if (!Until(showing, 2)) throw Fail{2, a.where + ": no full-screen ad is showing"};
  if (a.watchAd) {
    // To its end: a rewarded video closes by itself, the others when their close button is pressed.
    Until(
        [&] {
          // Tested on each poll, so the close button is pressed as soon as it shows, and the same
          // poll then looks whether the ad has gone.
          if (ads_->Screen().closeShown && ads_->Screen().fullScreen != sdk::FullScreenKind::Rewarded)
            ads_->CloseFullScreen();
          return !showing();
        },
        60);
  } else {
    // "close" takes the first moment the close button is there, which for a rewarded video may lie
    // before its end.
    Until([&] { return ads_->Screen().closeShown; }, 60);
    ads_->CloseFullScreen();
  }
  Frames(3);  // the closing events, then what they post
}

// A scenario with "levelText" has no number and opens as level 1; the inline level was set when
// the scene was built. If the level cannot be read, the session's own message is passed on.
void Runner::OpenLevelPopup() {
  // As a click on the level's map node: the level is read and its popup opens.
  engine::PlayerPrefs::SetInt("OpenLevel", s_.level.value_or(1));
  if (!lm()->LoadLevel(s_.level.value_or(1))) throw Fail{2, lm()->levelLoadError ? lm()->levelLoadError->Message() : "the level cannot be loaded"};
  popup_support::Global("MenuPlay")->SetActive(true);
  Seconds(0.5);  // its show ends and clears earlier selections
}

// Works on the level popup before Play is pressed. Each boost is looked for among the popup's
// three slots by the type the slot carries, not by its position.
void Runner::Choose(const ScenarioAction& a) {
  engine::GameObject* menu = popup_support::Global("MenuPlay");
  for (BoostType type : a.boosts) {
    BoostIcon* button = nullptr;
    for (const char* path : {"Image/Boost1", "Image/Boost2", "Image/Boost3"})
      if (engine::Transform* t = menu->transform().Find(path))
        if (auto* b = t->gameObject()->GetComponent<BoostIcon>(); b && b->type == type) button = b;
    if (!button)
      throw Fail{2, a.where + ": " + kBoostNames[static_cast<int>(type)] +
                        " is not a before-level boost (Packages, Stripes, Colorful_bomb)"};
    button->ActivateBoost();
    Frames(1);
    // Not being selected is no failure: the run goes on, and the line can be found in the result's
    // log.
    if (!button->check) engine::Debug::Log(std::string("Scenario: ") + kBoostNames[static_cast<int>(type)] + " not selected.");
  }
}

void Runner::PressPlay() {
  // Play on the level popup, pressed as a finger would (unless a pressed button started the level).
  if (!lm()) throw Fail{2, "the map is not open yet to play a level on (press the menu's Play first)"};
  // On the map the popup's Play still has to be pressed. In another state a pressed button has
  // already begun the level, and just the waiting is left.
  if (lm()->GameStatus == GameState::Map) {
    engine::GameObject* popup = popup_support::Global("MenuPlay");
    if (!popup || !popup->activeSelf()) throw Fail{2, "no level popup is open to press Play on (tap a map node first)"};
    std::string why;
    if (!ui::Press(kPlayButton, [this] { Frames(1); }, why)) throw Fail{2, "cannot press Play: " + why};
    CloseInterstitial();
  }
  // Still on the map after the press means the game refused to start the level; waiting for the
  // board would merely run out of time.
  if (lm()->GameStatus == GameState::Map) throw Fail{2, "the level did not start (no life left?)"};
  StartPlaying();
}

// Returns at once without ads. Otherwise the first wait ends in the same moment when nothing
// covers the screen, so a Play without an ad costs next to no time. An ad of another kind is left
// open for an "ad" action to deal with.
void Runner::CloseInterstitial() {
  // Play may bring an interstitial: the player closes it as soon as its close button shows.
  if (!ads_) return;
  Until([&] { return !ads_->Screen().fullScreen || ads_->Screen().closeShown; }, 10);
  if (ads_->Screen().fullScreen != sdk::FullScreenKind::Interstitial) return;
  ads_->CloseFullScreen();
  // The next interstitial loads again while the player looks at the board.
  Until(
      [] {
        auto* ads = KeptAds().controller();
        // A missing controller counts as ready; there is nothing to wait for then.
        return !ads || (ads->interstitialAd && ads->interstitialAd->IsLoaded());
      },
      10);
}

// Waits for the banner, lays the scenario's board, waits for play, and then marks the level as
// playing. The order matters: before the banner there are no pieces to change, and once play has
// begun the game has already looked for moves.
void Runner::StartPlaying() {
  // Built when it is thrown, so the message names the state the session is stuck in at that time.
  auto notPlayed = [&] {
    return Fail{1, std::string("the level did not get to play; the session is in ") +
                       GameStateName(lm()->GameStatus)};
  };
  // The board is filled as the pre-play banner closes; the pieces are laid before the slide-in
  // ends, so the first search for a possible move already sees them.
  if (!Until([&] { return lm()->GameStatus == GameState::WaitForPopup; }, 15)) throw notPlayed();
  Seconds(0.25);
  if (!boardLaid_) LayBoard();
  boardLaid_ = true;
  if (!Until([&] { return lm()->GameStatus == GameState::Playing; }, 15)) throw notPlayed();
  // Two frames in play pass before the first action touches the board.
  Frames(2);
  playing_ = true;
}

// Turns rows of tokens into changes of the pieces the level has already filled in. No piece is
// made or removed, so a token needs a cell that holds one. Sizes have to match the level exactly.
// Cells are changed while reading; a bad token ends the run, so a half-laid board is not played.
void Runner::LayBoard() {
  if (s_.board.empty()) return;
  if (static_cast<int>(s_.board.size()) != lm()->maxRows)
    throw Fail{2, "board has " + std::to_string(s_.board.size()) + " rows, the level " + std::to_string(lm()->maxRows)};
  for (int row = 0; row < lm()->maxRows; ++row) {
    std::vector<std::string> tokens;
    std::string t;
    // The added blank closes the last token: "0 1h ." gives "0", "1h" and ".". Several blanks in a
    // row add no empty tokens.
    for (char c : s_.board[static_cast<std::size_t>(row)] + " ")
      if (c == ' ' || c == '\t') {
        if (!t.empty()) tokens.push_back(t);
        t.clear();
      } else {
        t += c;
      }
    const std::string where = "board row " + std::to_string(row) + ": ";
    if (static_cast<int>(tokens.size()) != lm()->maxCols)
      throw Fail{2, where + std::to_string(tokens.size()) + " tokens, the level has " + std::to_string(lm()->maxCols) +
                        " columns"};
    for (int col = 0; col < lm()->maxCols; ++col) {
      const std::string& tok = tokens[static_cast<std::size_t>(col)];
      // "." leaves the cell as the level filled it, whether it holds a piece or not.
      if (tok == ".") continue;
      Square* sq = lm()->board->GetSquare(col, row);
      Item* piece = sq ? sq->item.get() : nullptr;
      if (!piece) throw Fail{2, where + "column " + std::to_string(col) + " holds no piece to set to \"" + tok + "\""};
      // A token starting with a valid colour digit, at most two characters long. "12" passes this
      // test but matches neither form below, so it ends as an unknown token.
      const bool colour = tok.size() <= 2 && tok[0] >= '0' && tok[0] < '0' + kMaxPieceColors;
      if (tok == "B") {
        // The type to become is set first and ChangeType carries it out, the same two steps as for
        // the striped and packaged pieces.
        piece->nextType = ItemsTypes::BOMB;
        piece->ChangeType();
      } else if (tok == "I1" || tok == "I2") {
        const std::size_t i = tok == "I1" ? 0 : 1;
        // An ingredient is set by hand: its special colour, its type, then the picture that
        // PieceToken later tells I1 and I2 apart by. The picture stays as it was when the piece
        // has no such sprite.
        piece->COLOR = kIngredientColor;
        piece->currentType = piece->debugType = ItemsTypes::INGREDIENT;
        if (i < piece->ingredientItems.size() && piece->sprRenderer) piece->sprRenderer->sprite = piece->ingredientItems[i];
      } else if (colour && tok.size() == 1) {
        // The type is cleared first, so a special piece the level put here does not stay special
        // under its new colour.
        piece->currentType = piece->debugType = ItemsTypes::NONE;
        piece->SetColor(tok[0] - '0');
      } else if (colour && (tok[1] == 'h' || tok[1] == 'v' || tok[1] == 'p')) {
        // Colour first, then type: "3h" makes a plain piece of colour 3 and then gives it
        // horizontal stripes.
        piece->currentType = piece->debugType = ItemsTypes::NONE;
        piece->SetColor(tok[0] - '0');
        piece->nextType = tok[1] == 'h'   ? ItemsTypes::HORIZONTAL_STRIPPED
                          : tok[1] == 'v' ? ItemsTypes::VERTICAL_STRIPPED
                                          : ItemsTypes::PACKAGE;
        piece->ChangeType();
      } else {
        throw Fail{2, where + "column " + std::to_string(col) + ": unknown token \"" + tok +
                          "\" (a colour 0.." + std::to_string(kMaxPieceColors - 1) +
                          ", that colour with h, v or p, B, I1, I2 or .)"};
      }
    }
  }
  Frames(2);
}

// The square is good for use right away. Once frames run, pieces may fall or vanish, so callers
// read the position before that.
Square* Runner::CellAt(const ScenarioAction& a) {
  Square* sq = lm()->board->GetSquare(a.col, a.row);
  if (!sq || !sq->item)
    throw Fail{2, a.where + ": no piece at column " + std::to_string(a.col) + ", row " + std::to_string(a.row)};
  return sq;
}

void Runner::Settle(const std::string& where) {
  // Still: no swap, cascade or boost effect running, nothing falling and no completion sequence, for
  // half a second in a row.
  double stillSince = -1;
  const bool settled = Until(
      [&] {
        // What still moves is asked anew on each poll. A single moving moment clears stillSince,
        // so short pauses between two cascades do not add up.
        const bool still = !lm()->DragBlocked() && lm()->IsAllItemsFallDown() && !lm()->ingredientFly &&
                           lm()->GameStatus != GameState::PreWinAnimations && lm()->GameStatus != GameState::RegenLevel;
        if (!still) {
          stillSince = -1;
          return false;
        }
        // If the board comes to rest at 3.0, moves at 3.3 and rests again at 3.4, the wait ends at
        // 3.9. The value -1 stands for "not still", since time does not go below 0.
        if (stillSince < 0) stillSince = engine::Time::unscaledTime();
        return engine::Time::unscaledTime() - stillSince >= 0.5;
      },
      120);
  // Logged as an error and not thrown: the run goes on, and the result shows both the line and the
  // board as it is.
  if (!settled) engine::Debug::LogError("Scenario: " + where + ": the board was not still after 120 seconds.");
}

// Does one action and runs the frames it needs to take effect. Board actions use the session and
// its board without testing for them, so Run has to have started the level before they get here.
// Failures carry the action's own `where`.
void Runner::Do(const ScenarioAction& a) {
  using K = ScenarioAction::Kind;
  switch (a.kind) {
    case K::Choose:
      Choose(a);
      return;
    case K::Drag: {
      Square* sq = CellAt(a);
      // Both ends of the drag are worked out from this first position; the piece may start to move
      // as soon as the pointer does.
      const engine::Vec3 from = sq->item->transform().position();
      // The step is 0.6 world units, turned into pixels afterwards, so the drag covers the same
      // part of the board whatever the camera's size.
      const engine::Vec3 step = a.direction == "left"    ? engine::Vec3(-0.6f, 0)
                                : a.direction == "right" ? engine::Vec3(0.6f, 0)
                                : a.direction == "up"    ? engine::Vec3(0, 0.6f)
                                                         : engine::Vec3(0, -0.6f);
      engine::Input::SetMousePosition(Screen(from));
      engine::Input::SetMouseButton(0, true);
      // Pressing, moving and letting go each get a frame. Written in one frame, they would leave
      // the game with just the final state and no drag.
      Frames(1);
      engine::Input::SetMousePosition(Screen(from + step));
      Frames(1);
      engine::Input::SetMouseButton(0, false);
      Frames(1);
      if (a.settle) Settle(a.where);
      return;
    }
    case K::Tap: {
      Square* sq = CellAt(a);
      engine::Input::SetMousePosition(Screen(sq->item->transform().position()));
      engine::Input::SetMouseButton(0, true);
      Frames(1);
      engine::Input::SetMouseButton(0, false);
      Frames(1);
      if (a.settle) Settle(a.where);
      return;
    }
    case K::Boost: {
      BoostIcon* button = nullptr;
      const BoostBar* bar = lm()->Level ? lm()->Level->GetComponentInChildren<BoostBar>(true) : nullptr;
      // Only an icon that is visible counts. One that belongs to the bar but is hidden on this
      // level is reported as missing.
      for (const auto& b : bar ? bar->icons : std::vector<engine::Ref<BoostIcon>>{})
        if (b && b->type == a.boost && b->gameObject()->activeInHierarchy()) button = b.get();
      if (!button)
        throw Fail{2, a.where + ": there is no " + kBoostNames[static_cast<int>(a.boost)] + " button on this level's bar"};
      button->ActivateBoost();
      Frames(1);
      return;
    }
    case K::Key:
      // The key is held for one frame and up for the next, so two equal "key" actions in a row
      // count as two presses.
      engine::Input::SetKey(a.key, true);
      Frames(1);
      engine::Input::SetKey(a.key, false);
      Frames(1);
      return;
    case K::Wait:
      Seconds(a.seconds);
      return;
    case K::Settle:
      Settle(a.where);
      return;
    case K::TapNode: {
      AwaitScreen(scenario_map::MapShown);
      std::string why;
      if (!scenario_map::TapNode(a.node, [&](int n) { Frames(n); }, why)) throw Fail{2, a.where + ": " + why};
      Frames(1);
      return;
    }
    case K::DragMap: {
      AwaitScreen(scenario_map::MapShown);
      std::string why;
      if (!scenario_map::DragMap(a.pixels, [&](int n) { Frames(n); }, why)) throw Fail{2, a.where + ": " + why};
      return;
    }
    case K::Clock:
      if (!engine::WallClock::Advance(std::chrono::seconds(static_cast<long long>(a.seconds))))
        throw Fail{2, a.where + ": " + ClockLimit()};
      Frames(1);
      return;
    case K::App:
      if (a.app == "quit") {
        // The game is told that it quits, but its world stays, so its saved state can still go
        // into the result or a "restart" can follow.
        engine::Engine::Get().SendApplicationQuit();
        quitSent_ = true;
      } else {
        engine::Engine::Get().SendApplicationPause(a.app == "pause");
      }
      Frames(1);
      return;
    case K::Restart:
      Restart(a.seconds, a.where);
      return;
    case K::Type: {
      std::string why;
      if (!scenario_account::Type(a.field, a.text, why)) throw Fail{2, a.where + ": " + why};
      Frames(1);
      return;
    }
    case K::Press: {
      std::string why;
      // Waits until the button can be pressed, not just until it exists. If that does not happen
      // in time, Press gives the reason.
      AwaitScreen([&] {
        std::string notYet;
        return ui::PressableAt(a.path, notYet) != nullptr;
      });
      if (!ui::Press(a.path, [this] { Frames(1); }, why)) throw Fail{2, a.where + ": cannot press " + why};
      // What the press opens has finished its show and the account services have nothing in hand;
      // a press that started the level plays it.
      Seconds(0.5);
      scenario_account::Settle([&](int n) { Frames(n); });
      // No session yet means the press stayed in the menu of a launch; a scenario of the menu has
      // no level to start.
      if (!lm() || s_.onMenu) return;
      // The press may have begun a level. Preparing() is asked even while playing_ is set, because
      // "Try again" brings a new level while the flag still stands from the last one. The second
      // half catches a level already past its preparation.
      if (Preparing() || (!playing_ && lm()->GameStatus != GameState::Map)) {
        CloseInterstitial();
        StartPlaying();
      }
      return;
    }
    case K::Chooser: {
      std::string why;
      if (!scenario_account::Answer(a.playerId, [&](int n) { Frames(n); }, why)) throw Fail{2, a.where + ": " + why};
      return;
    }
    case K::Offer: {
      engine::GameObject* popup = popup_support::Global("PreFailed");
      auto* offer = popup->GetComponent<OutOfMovesPopup>();
      // The offer opens some time after the last move, so it gets five game seconds before this
      // counts as a failure.
      if (!Until([&] { return offer->waitingForDecision(); }, 5))
        throw Fail{2, a.where + ": no out-of-moves offer is open (the session is in " +
                          GameStateName(lm()->GameStatus) + ")"};
      if (a.videoOffer) {
        // The offer's video button, pressed once it shows (while no video is loaded it is hidden):
        // the offer closes and the rewarded video plays for more moves.
        if (!ads_) throw Fail{2, a.where + ": the offer has a video only with \"ads\""};
        auto videoShown = [&] {
          engine::Transform* video = popup->transform().Find("Video");
          return video && video->gameObject()->activeInHierarchy();
        };
        if (!Until(videoShown, 5)) throw Fail{2, a.where + ": the offer shows no video button (no video is loaded)"};
        std::string why;
        // Returns without waiting for the video: it is now the full-screen ad, and a following
        // "ad" action watches or closes it.
        if (!ui::Press("CanvasGlobal/PreFailed/Video", [this] { Frames(1); }, why))
          throw Fail{2, a.where + ": cannot press the video button: " + why};
        return;
      }
      // "continue" goes through BuyFailed with the offer's Buy object, "decline" through GiveUp.
      // Both need the offer to be waiting for its decision, which the check above made sure of.
      if (a.continueOffer)
        offer->BuyFailed(popup->transform().Find("Buy")->gameObject());
      else
        offer->GiveUp();
      Seconds(1.5);
      return;
    }
    case K::Ad:
      Ad(a);
      return;
    case K::Network:
      // The switch is shared by the whole process; RunScenario turns the network back on after the
      // run.
      sdk::Network::SetReachable(a.network);
      Frames(1);
      return;
    case K::Input:
    case K::Until:
      // A recorded moment: the frames run on to it; the writes then go to the frame they were made for.
      while (engine::Time::frameCount() < a.frame) Frames(1);
      // "until" just lets time pass up to the frame the recording ended at, without running one
      // more, so both sessions end on the same frame count.
      if (a.kind == K::Until) return;
      // An input for frame 741 is written when 741 frames have run, and the next frame then reads
      // it, just as the recorder took it right before that frame. If the moment has already
      // passed, the writes are made at once.
      scenario_input::Apply(a.writes);
      Frames(1);
      return;
  }
}

// Adds to the session's state what the player sees and what has been stored. Asking for the
// preferences saves them first, so reading the result also writes to the data folder.
Json Runner::Result() const {
  Json r = quince::sim::SessionState();
  // The "ads" part is there only when the scenario has ads, so results without them keep the same
  // fields.
  if (ads_) {
    const sdk::HouseAdScreen screen = ads_->Screen();
    const sdk::HouseAdRequests n = ads_->Requests();
    r["ads"] = {{"banner", screen.banner},
                {"rectangle", screen.rectangle},
                {"fullScreen", screen.fullScreen ? Json(sdk::FullScreenKindName(*screen.fullScreen)) : Json(nullptr)},
                {"network", sdk::Network::Reachable()},
                {"requests",
                 {{"banner", n.banner},
                  {"rectangle", n.rectangle},
                  {"interstitial", n.interstitial},
                  {"rewarded", n.rewarded},
                  {"appOpen", n.appOpen}}}};
  }
  r["popups"] = ui::OpenPopups();
  Json labels = Json::object();
  for (const auto& [path, text] : ui::ShownLabels()) labels[path] = text;
  r["labels"] = labels;
  r["record"] = scenario_map::RecordResult();
  r["prefs"] = scenario_map::PrefsResult();
  r["map"] = scenario_map::MapResult();
  r["refillLabel"] = scenario_map::RefillLabelText();
  Json log = Json::array();
  // Errors and plain lines stay in one list in the order they came, told apart by the "error: "
  // prefix.
  for (const auto& line : engine::Debug::Lines()) log.push_back((line.error ? "error: " : "") + line.text);
  r["log"] = log;
  return r;
}

// Serves scenes without a session: account, message box, record and preferences take the place of
// board and map.
Json Runner::MenuResult() const {
  Json r;
  r["scene"] = "menu";
  r["account"] = scenario_account::AccountResult();
  r["notification"] = scenario_account::NotificationResult();
  r["record"] = scenario_map::RecordResult();
  r["prefs"] = scenario_map::PrefsResult();
  // Only the errors: the menu's services answer on threads of their own, so the order of the other
  // lines differs from run to run.
  Json errors = Json::array();
  for (const auto& line : engine::Debug::Lines())
    if (line.error) errors.push_back(line.text);
  r["errors"] = errors;
  return r;
}

// A launch may end on the start screen, in the menu or in the game, and whether a session lives
// decides which result fits. MenuResult writes "menu" as the scene, so the real name is put over
// it afterwards.
Json Runner::LaunchResult() const {
  // The scene the run ended in, then what that scene shows.
  const std::string scene = engine::SceneManager::GetActiveScene().name;
  Json r = lm() ? Result() : MenuResult();
  r["scene"] = scene;
  return r;
}

// Takes one of three ways: the menu, a launch, or straight into the game scene. All of them seed,
// prepare the data, build and then do the actions in order. A Fail anywhere inside stops the
// actions and still yields a result.
ScenarioOutcome Runner::Run() {
  ScenarioOutcome out;
  try {
    // Seeded before anything is prepared or built, so random draws made while a scene is built
    // repeat too.
    engine::Random::InitState(s_.seed);
    // Shared values an earlier run in this process may have left behind.
    LevelManager::Score = 0;
    scenario_map::Prepare(s_.start);
    if (s_.onMenu) {
      OpenMenu();
      for (const ScenarioAction& a : s_.actions) Do(a);
      out.result = MenuResult();
      return out;
    }
    if (s_.onLaunch) {
      StartAds();
      Launch();
      for (const ScenarioAction& a : s_.actions) {
        // Passing true treats a launch as being on the map: a key or a wait is done on whatever
        // screen is up, and only an action that needs a board presses Play.
        if (!playing_ && StartsPlay(a.kind, true)) PressPlay();
        Do(a);
      }
      out.result = LaunchResult();
      return out;
    }
    StartAds();
    Build();
    GameData& record = KeptRecord().Get().data;
    PlayerProgress& progress = InitScript::Instance->progress();
    // Set after the build, once the record holder and the progress exist. The number goes to both,
    // as text into the record, so that the two agree.
    if (s_.lives) progress.SetLivesUnsaved(*s_.lives), record.ULives = std::to_string(*s_.lives);
    if (s_.gems) progress.SetGemsUnsaved(*s_.gems), record.UGems = std::to_string(*s_.gems);
    // Changes the quantity on entries the record already has; a boost without an entry stays
    // without one.
    for (const auto& [type, count] : s_.stock)
      for (auto& b : record.UBoosters)
        if (b.type == type) b.quantity = count;
    Frames(1);
    // The popup has to be open before the actions, since a first "choose" looks for its boost
    // icons there.
    if (!s_.onMap && !s_.inLevel) OpenLevelPopup();
    for (const ScenarioAction& a : s_.actions) {
      // A scenario that starts in the level asked for it when the scene was built, so the level is
      // already on its way and only has to be waited for; the others press Play first.
      if (!playing_ && StartsPlay(a.kind, s_.onMap)) s_.inLevel ? StartPlaying() : PressPlay();
      Do(a);
    }
    // A scenario for the popup whose actions did not start play, or that has no actions, still
    // gets into the level, so the result shows a filled board. After a restart the player is on
    // the map and stays there.
    if (!playing_ && !s_.onMap && !s_.inLevel && !restarted_) PressPlay();
    out.result = Result();
  } catch (const Fail& f) {
    out.status = f.status;
    out.error = s_.file + ": " + f.what;
    // The state at the failure goes along with the message, picked by the way the run was started.
    // With no session built, the result stays empty.
    if (s_.onLaunch)
      out.result = LaunchResult();
    else if (s_.onMenu)
      out.result = MenuResult();
    else if (lm())
      out.result = Result();
  }
  return out;
}

}  // namespace

// Kept for later runs until replaced, and called on each build of the game scene, reloads
// included.
void SetScenarioSceneExtras(std::function<void(LevelManager&)> extras) { SceneExtras() = std::move(extras); }
// The pointers are kept, not owned: the objects have to outlive the runs that use them. Null goes
// back to the runner's own objects.
void SetScenarioKeptObjects(AudioBanks* banks, AdObjects* ads, RecordStoreOwner* record) {
  SceneBanks() = banks;
  SceneAds() = ads;
  SceneRecordOwner() = record;
}

RecordStore* ScenarioRecord() { return KeptRecord().get(); }

// Sets the process up for one scenario, plays it and puts the program's own state back. With an
// empty dataDir a temporary folder is made and removed at the end; a given one is kept, so its
// record and preferences carry over to the next run. `atEnd` is called after a failed run too,
// while the world still stands.
ScenarioOutcome RunScenario(const Scenario& scenario, const std::function<void()>& atEnd, const std::filesystem::path& dataDir) {
  namespace fs = std::filesystem;
  // The scenario's own data folder: the player's real progress is never read or touched.
  const fs::path savedDataDir = engine::Paths::DataDir();
  fs::path dir = dataDir;
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "quince-sim-XXXXXX").string();
    // mkdtemp makes the folder and writes the letters it chose over the six X in place, so the
    // string then holds the real path.
    if (mkdtemp(pattern.data())) dir = pattern;
    if (dir.empty()) return {1, "cannot make a data folder for the scenario", {}};
  } else if (std::string why; !engine::Paths::MakePrivateDir(dir, &why)) {
    return {1, "cannot use the data folder \"" + dir.string() + "\": " + why, {}};
  }
  // A kept folder may be another copy's at this moment: two would each write the record whole.
  engine::DataDirLock lock;
  // Only a given folder needs the lock; a temporary one was just made under a name of its own. The
  // returns up to here come before the shared state is changed, so they have nothing to put back.
  if (std::string why; !dataDir.empty() && !lock.Acquire(dir, &why)) return {1, why, {}};
  // The folder comes first, since the preferences are read from it next. The services are reset
  // after folder and server are set, so the ones made for this run start from these.
  engine::Paths::SetDataDir(dir);
  engine::PlayerPrefs::Reload();
  const std::string programServer = sdk::GameServer::Url();
  if (!scenario.server.empty()) sdk::GameServer::SetUrl(scenario.server);
  sdk::ResetDefaultServices();
  engine::Engine::Reset();
  engine::Debug::Clear();
  const int width = engine::Screen::width(), height = engine::Screen::height();
  // The fixed size goes with the pointer positions used in scenarios: the map drag counts on 270,
  // 480 being the middle of the screen.
  engine::Screen::SetResolution(540, 960);
  sdk::SetReplaySeed(scenario.seed);

  // The Runner is gone after this line and the world is not, so `atEnd` can still look at the
  // scene.
  ScenarioOutcome out = Runner(scenario).Run();
  if (atEnd) atEnd();
  // What the run saved reaches the server before its data folder (and the queue in it) goes.
  if (!sdk::GameServer::Url().empty())
    if (auto remote = std::dynamic_pointer_cast<sdk::RemoteCloudDatabase>(sdk::CloudDatabase::DefaultInstance()))
      remote->Flush();

  // The world goes first, so no scene is left that could use the services while they are taken
  // down.
  engine::Engine::Reset();
  sdk::AdService::SetDefault(nullptr);
  sdk::Network::SetReachable(true);
  // Waited for before the services go and again after, for work their end may have set off. Both
  // waits come before the data folder is switched back, so a late write lands in the scenario's
  // folder and not in the player's.
  engine::WaitForBackgroundWork();
  sdk::ResetDefaultServices();
  engine::WaitForBackgroundWork();
  sdk::GameServer::SetUrl(programServer);
  engine::Screen::SetResolution(width, height);
  engine::WallClock::UseSystem();
  sdk::SetReplaySeed(std::nullopt);
  // Folder first, then the preferences, which are read from wherever the folder points.
  engine::Paths::SetDataDir(savedDataDir);
  engine::PlayerPrefs::Reload();
  std::error_code ec;
  // Only a folder made here is removed. A failure to remove it goes into `ec` and does not change
  // the outcome.
  if (dataDir.empty()) fs::remove_all(dir, ec);
  return out;
}
