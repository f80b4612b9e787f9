#pragma once
// The command line of the quince program.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "bot/Runner.h"

namespace quince::app {

struct AppOptions {
  bool headless = false;
  std::optional<double> seconds;  // stop after this many game seconds
  std::string screenshot;         // PNG of the last frame
  std::optional<std::uint32_t> seed;
  std::string dataDir;            // empty: SDL's per-user preference folder
  int width = 540, height = 960;
  std::string font;               // empty: the default font setting
  std::optional<int> level;       // start straight into this level
  bool verbose = false;           // echo every log line, not only errors
  bool demo = false;              // the drawing, text, button and sound check scene instead of the game
  bool splash = false;            // the splash start screen instead of the loading bar
  bool map = false;               // straight onto the level map
  std::string server;              // a quince-server for accounts and the cloud record ("": local)
  bool offline = false;           // start with the network unreachable (no ads load)
  double adLatency = 0.5;         // house ads: seconds from a request to its answer
  double adFill = 1.0;            // house ads: chance that a request is filled
  std::string record;             // `--record FILE.json`: the window session as a scenario
  bool sim = false;               // `quince sim SCENARIO.json`
  std::string simScenario;
  std::string simScreenshot;      // `quince sim --screenshot FILE`: a picture of the end
  bool simTutorial = false;       // `quince sim --tutorial`: level 1's lesson stays in that picture
  std::string simData;           // `quince sim --data DIR`: the run's data folder, kept afterwards
  bool bot = false;               // `quince bot --level N | --levels A-B ...`
  bot::BotOptions botOptions;
  bool edit = false;              // `quince edit N | FILE.txt`: the level editor in the window
  std::string editTarget;
  bool gallery = false;           // `quince gallery DIR`
  std::string galleryDir;
  std::vector<std::string> galleryOnly;  // --only: these screens
};

// The scene the program opens: the start screen, the game straight into --level, the check scene, or
// the level editor (editor/EditorScene.h).
inline int FirstScene(const AppOptions& o) { return o.edit ? 4 : o.level || o.map ? 2 : o.demo ? 3 : 0; }

// Fills `options`. Returns -1 to go on, or the exit status to stop with: 0 after --help, 2 after
// a bad option (with the reason and the usage on `err`).
int ParseOptions(int argc, char** argv, AppOptions& options, std::ostream& out, std::ostream& err);

// "540x960" → 540, 960. False for anything else, sizes below 16 or above 8192.
bool ParseSize(const std::string& text, int& width, int& height);

}  // namespace quince::app
