#include "app/App.h"
#include "app/RunObjects.h"
#include "ui/AdCalls.h"

#include <SDL.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <string_view>

#include "app/AccountScreen.h"
#include "app/GameScene.h"
#include "app/OpenInBrowser.h"
#include "audio/SoundBank.h"
#include "app/Scenes.h"
#include "app/StartScene.h"
#include "platform/sdk/GameServer.h"
#include "platform/engine/Application.h"
#include "platform/engine/DataDirLock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogFile.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Task.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/Fonts.h"
#include "platform/sdk/HouseAds.h"
#include "platform/sdk/Network.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sound/AudioSource.h"
#include "app/GameSceneFlow.h"
#include "editor/EditorScene.h"
#include "editor/EditorSession.h"
#include "sim/Recorder.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUINCE_HAS_ASAN 1
#endif
#endif
#ifndef QUINCE_HAS_ASAN
#define QUINCE_HAS_ASAN 0
#endif

namespace quince::app {
namespace {

constexpr double kHeadlessDefaultSeconds = 10.0;
// Playthroughs behind the editor's win rate: a few seconds on half the cores.
constexpr int kEditorRuns = 300;

bool PrepareDataDir(const AppOptions& o) {
  std::filesystem::path dir;
  std::string why;
  // The XDG rules: a relative XDG_DATA_HOME is invalid and ignored (it would follow the current
  // folder); SDL then uses HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] != '/') {
    std::cerr << "quince: XDG_DATA_HOME \"" << xdg << "\" is not an absolute path; it is ignored.\n";
    ::unsetenv("XDG_DATA_HOME");
  }
  if (!o.dataDir.empty()) {
    dir = o.dataDir;
  } else if (char* pref = SDL_GetPrefPath("Quince", "quince")) {
    dir = pref;
    SDL_free(pref);
  } else if (auto fallback = engine::Paths::FallbackDataDir(&why)) {
    // No HOME and no XDG_DATA_HOME: SDL names no per-user folder.
    dir = *fallback;
  } else {
    std::cerr << "quince: no data folder to keep the player's progress in: " << why << "\n";
    return false;
  }
  if (!engine::Paths::MakePrivateDir(dir, &why)) {
    std::cerr << "quince: cannot use data folder " << dir.string() << ": " << why << "\n";
    return false;
  }
  engine::Paths::SetDataDir(dir);
  // Every line of this run on disk, for a bug report (the echo shows only errors by default).
  if (!engine::LogFile::Open(dir / "quince.log", engine::LogFile::kDefaultMaxBytes, &why))
    engine::Debug::LogError("No log file: " + why + ".");
  return true;
}

// Opened by SDL_ttf much later: a missing file, a folder, a device such as /dev/zero (which never
// ends) or a file of another kind is told now, by its first bytes.
bool FontFileUsable(const std::string& path, std::string& why) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return why = "not found", false;
  if (!std::filesystem::is_regular_file(status)) return why = "is not a file", false;
  std::ifstream in(path, std::ios::binary);
  char tag[4] = {};
  if (!in.read(tag, 4)) return why = "cannot be read, or is too short to be a font", false;
  const std::string_view t(tag, 4);
  if (t != std::string_view("\0\1\0\0", 4) && t != "OTTO" && t != "true" && t != "ttcf")
    return why = "is not a TrueType or OpenType font", false;
  return true;
}

bool DisplayAvailable(std::string& why) {
#if defined(__linux__) && !defined(__ANDROID__)
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if ((!driver || !*driver) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
#endif
  (void)why;
  return true;
}

void NoDisplay(const std::string& why) {
  std::cerr << "quince: no display to open the game window on (" << why << ").\n"
            << "Run it headless instead, for example:\n"
            << "  quince --headless --seconds 5 --screenshot out.png\n"
            << "or under a virtual display: xvfb-run quince\n";
}

// The ads of this machine, with the command line's network and fill settings.
void UseHouseAds(const AppOptions& o) {
  sdk::Network::SetReachable(!o.offline);
  sdk::GameServer::SetUrl(o.server);
  sdk::HouseAdSettings ads;
  ads.loadLatency = o.adLatency;
  ads.fillRate = o.adFill;
  sdk::AdService::SetDefault(std::make_shared<sdk::HouseAdService>(ads));
}

int Finish(bool wantShot, bool wrote, const std::string& file, const std::string& error) {
  engine::Engine::Get().SendApplicationQuit();
  if (!wantShot) return 0;
  if (!wrote) {
    std::cerr << "quince: the screenshot " << file << " was not written: " << error << "\n";
    return 1;
  }
  std::cout << "Wrote " << file << "\n";
  return 0;
}

int RunHeadless(const AppOptions& o) {
  engine::Screen::SetResolution(o.width, o.height);
  const double seconds = o.seconds.value_or(kHeadlessDefaultSeconds);
  std::unique_ptr<sdl::OffscreenRenderer> shot;
  if (!o.screenshot.empty()) {
    shot = std::make_unique<sdl::OffscreenRenderer>(o.width, o.height);
    if (!shot->ok()) {
      std::cerr << "quince: cannot make an off-screen picture: " << shot->error() << "\n";
      return 1;
    }
  }
  engine::HeadlessBackend backend;
  engine::SceneManager::LoadScene(FirstScene(o));
  bool drawn = false;
  // The first frame always runs, so even --seconds 0 loads the scene. The scene is built at the end
  // of that frame, so a picture of it is the second frame's at the earliest.
  const long firstFrames = shot ? 2 : 1;
  do {
    const bool last = engine::Time::unscaledTime() + backend.frameSeconds() >= seconds - 1e-9 &&
                      engine::Time::frameCount() + 1 >= firstFrames;
    if (last && shot) {
      shot->RenderAtNextDraw();
      drawn = true;
    }
    backend.RunFrame();
  } while ((engine::Time::unscaledTime() < seconds - 1e-9 || engine::Time::frameCount() < firstFrames) &&
           !engine::Engine::Get().quitRequested());
  // The game may have quit before the planned last frame: draw what is there.
  if (shot && !drawn) shot->Render();
  std::string error;
  const bool wrote = shot && shot->SavePng(o.screenshot, error);
  return Finish(shot != nullptr, wrote, o.screenshot, error);
}

using Clock = std::chrono::steady_clock;

// Between two frames the window loop sleeps: one frame time while anything moves (every-frame
// callbacks, routines waiting frames or steps, playing clips, particles) or the last frame drew;
// otherwise until an event arrives or the next timed routine is due, and never longer than
// kIdleFrameSeconds, so no frame is longer than the engine's longest (game time keeps up with real
// time exactly as when every frame ran). At rest (no input and nothing drawn for kRestAfterSeconds)
// the frames that could move something run kRestFramesPerSecond times a second: the game clock and
// the physics steps stay the same, an input or a timed routine wakes the loop at once, and the
// first change after a rest shows within a tenth of a second.
constexpr double kIdleFrameSeconds = 0.25;
constexpr double kRestAfterSeconds = 0.5;
constexpr double kRestFramesPerSecond = 10;
static_assert(kIdleFrameSeconds < engine::Time::maximumDeltaTime);

void WaitForNextFrame(const sdl::SdlWindow& window, Clock::time_point frameStart, std::optional<double> endSeconds) {
  static Clock::time_point lastActive = frameStart;
  if (window.showedChangeLastFrame() || window.hadEvents()) lastActive = frameStart;
  const bool resting = frameStart - lastActive >= std::chrono::duration<double>(kRestAfterSeconds);
  const double frame = resting ? 1.0 / kRestFramesPerSecond : 1.0 / std::max(engine::Time::targetFrameRate(), 1);
  const double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
  engine::Engine& e = engine::Engine::Get();
  const bool busy = window.drewLastFrame() || e.NeedsFrames();
  double wait = std::min(busy ? frame : std::clamp(e.SecondsUntilTimedWork(), frame, kIdleFrameSeconds),
                         e.SecondsUntilTimedWork());
  wait = std::max(wait, 1.0 / std::max(engine::Time::targetFrameRate(), 1));
  if (endSeconds) wait = std::min(wait, std::max(frame, *endSeconds - engine::Time::unscaledTime()));
  const auto ms = static_cast<int>((wait - spent) * 1000.0);
  if (ms <= 0) return;
  if (busy && !resting)
    SDL_Delay(static_cast<Uint32>(ms));  // the frame rate holds even while events stream in
  else
    SDL_WaitEventTimeout(nullptr, ms);  // an event (input, work posted from a thread) wakes it at once
}

// F12 in the window: the view as it stands, into the data folder's screenshots/ (named by the
// local time, so a tester's pictures sort in the order they were taken).
constexpr engine::KeyCode kScreenshotKey = engine::KeyCode::F12;

void SaveScreenshot(sdl::SdlWindow& window) {
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", std::localtime(&now));
  const std::filesystem::path dir = engine::Paths::DataDir() / "screenshots";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::filesystem::path file = dir / ("quince-" + std::string(stamp) + ".png");
  for (int n = 2; std::filesystem::exists(file, ec); ++n)
    file = dir / ("quince-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
  window.CaptureNextFrame(file);
  window.DrawFrame();
  if (window.captured())
    std::cout << "Screenshot saved: " << file.string() << std::endl;
  else
    engine::Debug::LogError("The screenshot " + file.string() + " was not written: " + window.captureError());
}

void OpenSound() {
  std::string error;
  if (auto audio = sdl::SdlAudioOutput::Open(error))
    sound::Audio::SetOutput(audio);
  else
    engine::Debug::Log("No sound device (" + error + "); sounds are recorded, not heard.");
}

// A recorded session runs on game frames of 1/60 s whatever the real time between them, as the
// scenario that replays it does (sim/Recorder.h).
constexpr float kRecordedFrameSeconds = 1.0f / 60.0f;
// The first scene is built at the end of the first frame and drawn in the next: no pause between
// the frames that come before its first picture.
constexpr long kUnpacedFramesBeforePicture = 3;
// A scene that draws nothing for this many frames (two seconds) still gets its sound.
constexpr long kSoundAtLatestFrame = 120;

int RunWindow(const AppOptions& o, sim::Recorder* recorder) {
  std::string why;
  if (!DisplayAvailable(why)) {
    NoDisplay(why);
    return 1;
  }
  sdl::WindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  auto window = sdl::SdlWindow::Open(wo, why);
  if (!window) {
    NoDisplay(why);
    return 1;
  }
  engine::Debug::Log("Window open: " + window->rendererName() + (window->software() ? " (software)" : "") + ", view " +
                     std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height()) + ".");
  engine::Application::SetUrlOpener(OpenInBrowser);
  if (recorder) window->input().SetMouseAsTouch(false);
  engine::SceneManager::LoadScene(FirstScene(o));
  auto last = Clock::now();
  bool captureAsked = false;
  bool soundStarted = false;
  while (window->PumpEvents() && !engine::Engine::Get().quitRequested()) {
    if (window->suspended()) {
      // Minimised or in the background: no frames, as a phone suspends the app.
      SDL_WaitEventTimeout(nullptr, 100);
      last = Clock::now();
      continue;
    }
    const auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    if (engine::Time::frameCount() == 0 || recorder) dt = recorder ? kRecordedFrameSeconds : 1.0f / 60.0f;
    const bool final = o.seconds && engine::Time::unscaledTime() + dt >= *o.seconds - 1e-9;
    if (final && !o.screenshot.empty()) {
      window->CaptureNextFrame(o.screenshot);
      captureAsked = true;
    }
    if (recorder) recorder->BeforeFrame();
    {
      std::lock_guard frame(window->frameMutex());
      engine::Engine::Get().Step(dt);  // draws and presents in its draw phase, if the picture changed
    }
    // The sounds are made and the device opened once the first picture is up: neither is seen, and
    // both cost more than the picture (a looping music already playing moves to the device).
    if (!soundStarted && (window->showedPicture() || engine::Time::frameCount() >= kSoundAtLatestFrame)) {
      soundStarted = true;
      GameClips::Prepare();
      OpenSound();
    }
    if (final) break;
    if (engine::Input::GetKeyDown(kScreenshotKey)) {
      std::lock_guard frame(window->frameMutex());
      SaveScreenshot(*window);
    }
    if (recorder)
      SDL_Delay(static_cast<Uint32>(std::max(0.0, kRecordedFrameSeconds - std::chrono::duration<double>(Clock::now() - now).count()) * 1000));
    else if (window->showedPicture() || engine::Time::frameCount() > kUnpacedFramesBeforePicture)
      WaitForNextFrame(*window, now, o.seconds);
  }
  std::string recordError;
  const bool recorded = !recorder || recorder->Finish(recordError);
  if (!o.screenshot.empty() && !captureAsked) {
    // Closed before the planned end: picture the frame as it was left.
    window->CaptureNextFrame(o.screenshot);
    window->DrawFrame();
  }
  engine::Debug::Log("Frames: " + std::to_string(engine::Time::frameCount()) + " run, " +
                     std::to_string(window->framesDrawn()) + " drawn in " +
                     std::to_string(engine::Time::unscaledTime()) + " s; textures " +
                     std::to_string(window->drawer().stats().textureBytes >> 20) + " MB, " +
                     std::to_string(window->drawer().stats().rasterised) + " pictures rasterised.");
  int status = Finish(!o.screenshot.empty(), window->captured(), o.screenshot,
                      window->captureError().empty() ? "nothing was drawn" : window->captureError());
  if (!recorded) {
    std::cerr << "quince: the recording was not written: " << recordError << "\n";
    status = 1;
  } else if (recorder) {
    std::cout << "Recorded " << o.record << "\n";
  }
  sound::Audio::SetOutput(nullptr);
  engine::Application::SetUrlOpener(nullptr);
  return status;
}

// A headless run has saved what it had to (the application quit was sent) and written its
// picture: taking the scene, the fonts and the pictures down one by one would only cost time. The
// background work (cloud saves) is finished first. Builds with AddressSanitizer tear down all the
// same, so that leaks are still found.
void ExitWithoutTearingDown(int status) {
#if !defined(__SANITIZE_ADDRESS__) && !QUINCE_HAS_ASAN
  engine::WaitForBackgroundWork();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
#else
  (void)status;
#endif
}

sim::RecordingStart RecordingStartOf(const AppOptions& o, std::uint32_t seed) {
  using Where = sim::RecordingStart::Where;
  sim::RecordingStart start;
  start.where = o.level ? Where::Level : o.map ? Where::Map : Where::Launch;
  start.level = o.level;
  start.seed = seed;
  if (start.where == Where::Launch)
    start.ads = {{"network", !o.offline}, {"latency", o.adLatency}, {"fill", o.adFill}};
  return start;
}

}  // namespace

// `quince edit`: the level opened, the editor's scenes registered, the win rate measured on
// worker processes of this program.
bool OpenEditor(const AppOptions& o) {
  std::string why;
  if (!editor::EditorSession::Get().Open(o.editTarget, why)) {
    std::cerr << "quince edit: " << why << "\n";
    return false;
  }
  editor::RegisterScenes([](LevelManager& session) { AddSceneFlowObjects(session, false); });
  const int jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u));
  std::error_code ec;
  editor::EditorSession::Get().StartWinRate(std::filesystem::read_symlink("/proc/self/exe", ec), kEditorRuns, jobs);
  return true;
}

int Run(const AppOptions& o) {
  engine::Debug::SetEcho(true, !o.verbose);
  if (!o.record.empty() && o.headless) {
    std::cerr << "quince: --record records a window session; --headless has none\n";
    return 2;
  }
  const bool recording = !o.record.empty();
  // A recording from the menu plays with the house ads, as the game does: its scenario has them too.
  const bool recordingLaunch = recording && !o.level && !o.map;
  if (recordingLaunch && o.splash) {
    std::cerr << "quince: --record from the start screen plays it without --splash, as its replay does\n";
    return 2;
  }
  if (!PrepareDataDir(o)) return 1;
  static engine::DataDirLock dataDirLock;  // held until the process ends
  if (std::string why; !dataDirLock.Acquire(engine::Paths::DataDir(), &why)) {
    std::cerr << "quince: " << why << ".\n";
    return 1;
  }
  if (!o.font.empty()) {
    if (std::string why; !FontFileUsable(o.font, why)) {
      std::cerr << "quince: font file " << o.font << " " << why << "\n";
      return 2;
    }
    render::Fonts::SetPath(std::filesystem::absolute(o.font).string());  // a relative name would be a shipped one
  }
  const std::uint32_t seed = o.seed ? *o.seed : static_cast<std::uint32_t>(std::random_device{}());
  engine::Random::InitState(seed);
  StartScreenSettings::splash = o.splash;
  if (!recording || recordingLaunch) UseHouseAds(o);
  // The sound and music banks and the ad objects of the whole run, made by the first scene that
  // needs them.
  RunObjects run;
  const ad_calls::UsedAds usedAds(&run.ads);
  RegisterScenes(run);
  InstallAccountServices();
  if (o.level) {
    std::string why;
    if (!CheckLevel(*o.level, why)) {
      std::cerr << "quince: level " << *o.level << " cannot be played: " << why << "\n";
      return 2;
    }
  }
  if (o.edit && !OpenEditor(o)) return 2;
  RegisterGameScene(run, o.level, recording && !recordingLaunch);
  std::unique_ptr<sim::Recorder> recorder;
  if (recording) recorder = std::make_unique<sim::Recorder>(o.record, RecordingStartOf(o, seed));
  const int status = o.headless ? RunHeadless(o) : RunWindow(o, recorder.get());
  recorder.reset();
  if (o.headless) ExitWithoutTearingDown(status);
  engine::Engine::Reset();  // the scene goes while everything it uses is still there
  sdk::AdService::SetDefault(nullptr);
  return status;
}

}  // namespace quince::app
