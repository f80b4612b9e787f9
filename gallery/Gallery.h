#pragma once
// `quince gallery DIR`: every screen of the game made headless, one PNG each, and one line per
// picture in DIR/index.md. A screen is a name, a caption and a function that brings a fresh game
// to that screen; the table of screens is in gallery/Screens.cpp (adding one is one entry there).
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/HeadlessBackend.h"

class LevelManager;
class AdObjects;

namespace engine {
class GameObject;
}

namespace gallery {

// A screen function that cannot reach its screen throws this; the gallery reports it and goes on.
struct NotReached : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The fresh world one screen is made in: its own data folder, a new player, the game's scenes as
// the program registered them, fixed 1/60 s frames.
class Stage {
 public:
  void Frames(int n) { backend_.RunFrames(n); }
  void Seconds(double s) { backend_.RunSeconds(s); }
  // Runs until `done`; throws NotReached with `what` after maxSeconds.
  void Until(const std::function<bool()>& done, const std::string& what, double maxSeconds = 30);

  // Loads the game scene; returns once its session has entered the map.
  LevelManager& Game();
  // From the map into level n: its popup opens, Play is pressed, and the level plays.
  LevelManager& PlayLevel(int level);
  // Shows the popup of that name (under "CanvasGlobal" or the level's "Canvas") and lets its show
  // animation run out.
  engine::GameObject& Open(std::string_view popup, double settleSeconds = 1.0);

  // The program's ad objects (those its scenes make); none: no ads.
  const AdObjects* adObjects = nullptr;

 private:
  engine::HeadlessBackend backend_;
};

struct Screen {
  const char* name;     // the picture's file name without .png
  const char* caption;  // its line in the index
  std::function<void(Stage&)> show;
};

// Every screen, in the index's order: the game's, then those the tools above added.
const std::vector<Screen>& Screens();
// Screens of a tool above the gallery (the editor's), added after the game's.
void AddScreens(const std::vector<Screen>& more);

struct Options {
  std::filesystem::path dir;
  std::vector<std::string> only;  // empty: every screen
  int width = 540, height = 960;
  const AdObjects* ads = nullptr;  // handed to every Stage
};

// Writes the pictures and the index; returns the exit status: 0 all written, 1 a screen could not
// be made (the others are still written), 2 an unknown screen name or a folder that cannot be made.
int Run(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace gallery
