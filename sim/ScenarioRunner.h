#pragma once
#include <filesystem>
#include <functional>
// Headless scenarios for level designers, testers and bug reports: a level (by number, or a level
// text and a goal list), a seed, the player's stock, pieces to lay on the filled board and a list
// of actions; the result is one JSON object with the session, the board and the player. The
// format is described in docs/sim.md.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Json.h"
#include "services/GameData.h"
#include "sim/ScenarioMap.h"

struct ScenarioAction {
  enum class Kind {
    Drag, Tap, Boost, Choose, Key, Wait, Settle, Offer, TapNode, DragMap, Clock, App, Restart, Ad, Network,
    Type, Press, Chooser,  // the account screen, in the menu
    Input, Until           // a recorded window session (sim/ScenarioInput.h)
  };
  Kind kind = Kind::Wait;
  std::string where;  // "actions[3]", for messages
  int col = 0, row = 0;
  std::string direction;  // drag: left, right, up, down
  bool settle = true;     // drag, tap: wait until the board is still afterwards
  BoostType boost = BoostType::None;
  std::vector<BoostType> boosts;  // choose
  engine::KeyCode key = engine::KeyCode::None;
  std::string keyName;
  double seconds = 0;
  bool continueOffer = false;  // offer: continue (pay) or decline
  int node = 0;                // tapNode: the level number
  float pixels = 0;            // dragMap: screen pixels the finger moves down
  std::string app;             // app: pause, resume, quit
  std::string field, text;     // type: the form field and what is typed into it
  std::string path;            // press: the button's object path
  std::optional<std::string> playerId;  // chooser: the player picked; none: cancel
  bool videoOffer = false;     // offer: the rewarded video
  bool watchAd = false;        // ad: watch to the end, or close as soon as it can be
  bool network = true;         // network: on or off
  long frame = 0;              // input, until: the frames run before it, counted from the start
  std::vector<engine::InputWrite> writes;  // input
};

// The ads of a scenario: the house-ad service with these settings, started as on the start screen.
struct ScenarioAds {
  bool network = true;
  double latency = 0.5;
  double fill = 1.0;
};

struct Scenario {
  std::string file;  // for messages
  std::optional<int> level;
  std::string levelText;
  std::string goalsJson;
  std::uint32_t seed = 0;
  std::optional<int> lives, gems;
  std::vector<std::pair<BoostType, int>> stock;
  std::vector<std::string> board;  // rows of piece tokens
  std::vector<ScenarioAction> actions;
  // Start on the map instead of the level's popup.
  bool onMap = false;
  // Start in the main menu (the account screen); no level is played.
  bool onMenu = false;
  // Start straight in the level, as `quince --level N` does: no popup, no Play pressed.
  bool inLevel = false;
  // A recording's end: the fields of the result the replay must give (empty: none).
  engine::Json expect = engine::Json::object();
  // Start as the installed program does: the start screen, then the menu; its Play opens the map.
  bool onLaunch = false;
  // Where a level is reached from the map, not from its popup: "map" and "launch".
  bool viaMap() const { return onMap || onLaunch; }
  // The record holder saves (to the scenario's own data folder), so a restart finds the progress.
  bool saving = false;
  // The wall clock, preference values and record fields the game starts from.
  scenario_map::Start start;
  std::optional<ScenarioAds> ads;  // none: the game runs without ads
  // A quince-server for the accounts and the cloud record; empty: the local services (or the
  // program's --server).
  std::string server;
};

// Whether the level's Play is pressed before an action of this kind (when not yet playing).
bool StartsPlay(ScenarioAction::Kind kind, bool onMap);

// Reads and checks a scenario. nullopt, with a message naming the file and the field, for anything
// that is not in the format (unknown fields, wrong types, values out of range).
std::optional<Scenario> ParseScenario(std::string_view text, const std::string& file, std::string& error);

struct ScenarioOutcome {
  // 0 done, 2 the scenario does not fit its level (an error names the action), 1 the game did not
  // get to play the level.
  int status = 0;
  std::string error;
  engine::Json result;
};

// Runs the scenario in a fresh world, on a data folder of its own that is removed afterwards, or on
// `dataDir` (made owner-only if missing), which is kept: a later run there finds what this one saved.
// atEnd, if given, runs after the last action while the scene still stands (a picture of it).
ScenarioOutcome RunScenario(const Scenario& scenario, const std::function<void()>& atEnd = {},
                            const std::filesystem::path& dataDir = {});

class LevelManager;
// What the program adds to its game scene besides the session, the map and the popups (the camera
// fitting, the level background, the level-1 lesson, the how-to-play pictures): a scenario's game
// scene gets the same, so it plays and looks as the game does.
void SetScenarioSceneExtras(std::function<void(LevelManager&)> extras);
// The program's sound and music banks, ad objects and record holder's owner (those its menu uses),
// which a scenario's game scene uses too; no banks: a silent game scene; no ad objects or record
// owner: the runner's own.
class AdObjects;
class AudioBanks;
class RecordStore;
class RecordStoreOwner;
void SetScenarioKeptObjects(AudioBanks* banks, AdObjects* ads, RecordStoreOwner* record);
// The record holder of the scenario being run, or null before its first scene made one.
RecordStore* ScenarioRecord();

// The result's piece token of one cell's piece ("3", "2h", "4v", "1p", "B", "I1", "." for none).
class Item;
std::string PieceToken(const Item* piece);
