/*
 * Makes the pictures one after another: Run checks the requested names and the output folder, then
 * gives each chosen screen a FreshWorld, an off-screen renderer and a Stage, calls its show
 * function, renders once and saves the PNG. The Stage helpers drive the game from scene to map to
 * level through the headless backend and throw NotReached when a step fails; Run catches that,
 * reports it and goes on. The data folder, preferences, services and engine are shared by the
 * whole process, so two worlds must not overlap.
 */
#include "gallery/Gallery.h"

#include <unistd.h>

#include <fstream>
#include <ostream>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Task.h"
#include "platform/engine/Time.h"
#include "platform/sdk/DefaultServices.h"
#include "platform/sdk/Download.h"
#include "platform/sdk/HouseAds.h"
#include "platform/sdk/Network.h"
#include "platform/sdl/Offscreen.h"
#include "services/SocialController.h"
#include "session/LevelManager.h"
#include "ui/PressElement.h"
#include "ui/popups/PopupSupport.h"

namespace gallery {
namespace fs = std::filesystem;

// The limit prints with six decimals, as std::to_string does for a double: "the map did not happen
// within 30.000000 s".
void Stage::Until(const std::function<bool()>& done, const std::string& what, double maxSeconds) {
  if (!backend_.RunUntil(done, maxSeconds)) throw NotReached(what + " did not happen within " + std::to_string(maxSeconds) + " s");
}

LevelManager& Stage::Game() {
  if (!engine::SceneManager::LoadScene("game")) throw NotReached("there is no game scene");
  Until([] { return LevelManager::THIS && LevelManager::THIS->GameStatus == GameState::Map; }, "the map");
  Frames(2);
  return *LevelManager::THIS;
}

LevelManager& Stage::PlayLevel(int level) {
  LevelManager& lm = Game();
  engine::PlayerPrefs::SetInt("OpenLevel", level);
  if (!lm.LoadLevel(level)) throw NotReached("level " + std::to_string(level) + " does not load");
  Open("MenuPlay");
  std::string why;
  if (!ui::Press("CanvasGlobal/MenuPlay/Image/Play", [this] { Frames(1); }, why)) throw NotReached("Play: " + why);
  // Play may bring an interstitial: closed as soon as its close button shows, as a player would.
  if (auto ads = sdk::HouseAdService::Active()) {
    // The result is not looked at: with no full-screen ad the wait ends at once, and after 10 s an
    // ad still up is closed even without its button.
    backend_.RunUntil([&] { return !ads->Screen().fullScreen || ads->Screen().closeShown; }, 10);
    if (ads->Screen().fullScreen) ads->CloseFullScreen();
  }
  Until([&] { return lm.GameStatus == GameState::Playing; }, "level " + std::to_string(level) + " playing");
  Seconds(0.5);
  return lm;
}

// A global popup wins over one of the same name in the level. With settleSeconds 0 the caller can
// still set the popup up before its animation runs.
engine::GameObject& Stage::Open(std::string_view popup, double settleSeconds) {
  engine::GameObject* go = popup_support::Global(popup);
  if (!go && LevelManager::THIS) go = LevelManager::THIS->LevelPopup(popup);
  if (!go) throw NotReached("there is no popup \"" + std::string(popup) + "\"");
  go->SetActive(true);
  Seconds(settleSeconds);
  return *go;
}

namespace {

// One screen in a world of its own: a fresh data folder and preference store, no cloud instance,
// a new engine world; everything goes again afterwards.
class FreshWorld {
 public:
  // The folder is switched before the preferences reload, so that they are read from the new,
  // empty one. If mkdtemp fails, dir_ stays empty, the data folder is left as it was and ok() is
  // false.
  FreshWorld() : saved_(engine::Paths::DataDir()) {
    std::string pattern = (fs::temp_directory_path() / "quince-gallery-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    if (!dir_.empty()) engine::Paths::SetDataDir(dir_);
    engine::PlayerPrefs::Reload();
    sdk::ResetDefaultServices();
    engine::Engine::Reset();
    engine::Input::Reset();
    engine::Debug::Clear();
    // The friends of an earlier screen's social login are not this player's.
    SocialController::Friends.clear();
    // Fresh ads that cannot load: a screen shows the game without ads unless it turns them on.
    sdk::AdService::SetDefault(std::make_shared<sdk::HouseAdService>());
    sdk::Network::SetReachable(false);
  }
  // The engine is reset and the workers are waited for before the data folder changes back, so
  // late writes do not land in the saved folder. The temporary folder goes last, with an
  // error_code so that a failed removal does not throw out of the destructor.
  ~FreshWorld() {
    engine::Engine::Reset();
    sdk::AdService::SetDefault(nullptr);
    sdk::Network::SetReachable(true);
    engine::WaitForBackgroundWork();
    sdk::ResetDefaultServices();
    engine::WaitForBackgroundWork();
    // The players' pictures are published on the download worker into this folder: done before it goes.
    sdk::WaitForDownloads();
    engine::Paths::SetDataDir(saved_);
    engine::PlayerPrefs::Reload();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  bool ok() const { return !dir_.empty(); }

 private:
  fs::path saved_, dir_;
};

}  // namespace

int Run(const Options& o, std::ostream& out, std::ostream& err) {
  std::set<std::string> known;
  for (const Screen& s : Screens()) known.insert(s.name);
  // Names are checked before the folder is touched, so a misspelt one writes nothing.
  for (const std::string& name : o.only)
    if (!known.count(name)) {
      err << "quince gallery: no screen named \"" << name << "\"; the screens:";
      for (const Screen& s : Screens()) err << " " << s.name;
      err << "\n";
      return 2;
    }
  std::error_code ec;
  fs::create_directories(o.dir, ec);
  if (!fs::is_directory(o.dir, ec)) {
    err << "quince gallery: cannot make the folder " << o.dir.string() << "\n";
    return 2;
  }
  // Opening truncates the old index: a run with only = {"map"} leaves an index of that one
  // picture.
  std::ofstream index(o.dir / "index.md");
  index << "# Quince screens\n\n";
  int status = 0;
  for (const Screen& screen : Screens()) {
    if (!o.only.empty() && std::find(o.only.begin(), o.only.end(), screen.name) == o.only.end()) continue;
    const std::string file = std::string(screen.name) + ".png";
    std::string error;
    {
      // The block ends the world before an error is reported. The Stage goes first, then the
      // renderer, then FreshWorld, whose destructor resets the engine.
      FreshWorld world;
      if (!world.ok()) {
        err << "quince gallery: cannot make a data folder for " << screen.name << "\n";
        return 1;
      }
      sdl::OffscreenRenderer shot(o.width, o.height);
      if (!shot.ok()) {
        err << "quince gallery: cannot make an off-screen picture: " << shot.error() << "\n";
        return 1;
      }
      try {
        Stage stage;
        stage.adObjects = o.ads;
        screen.show(stage);
        shot.Render();
        if (!shot.SavePng(o.dir / file, error)) error = file + " was not written: " + error;
      } catch (const NotReached& e) {
        error = e.what();
      }
    }
    if (!error.empty()) {
      err << "quince gallery: " << screen.name << ": " << error << "\n";
      status = 1;
      continue;
    }
    index << "- `" << file << "`: " << screen.caption << "\n";
    out << "Wrote " << (o.dir / file).string() << "\n";
  }
  return status;
}

}  // namespace gallery
