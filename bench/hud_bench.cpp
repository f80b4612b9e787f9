// The HUD's cost: a 9 × 9 level (level 9) being played at 1080 × 1920 with the full HUD (limit, goal
// icons, star bar, score, lives and gems, the boost bar) and the pause popup open over it. Measures
// the draw list alone and a whole frame in SDL's software renderer (textures cached), drawing only
// (argument 0) or with the game's frame before it (1: the labels poll the session); the paused
// frame does not change, so the renderer draws it from its kept picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "app/GameScene.h"
#include "bench/FreshFolder.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/RenderModel.h"
#include "platform/render/ShownPicture.h"
#include "platform/sdl/Offscreen.h"
#include "session/LevelManager.h"
#include "ui/LevelScene.h"
#include "ui/popups/PopupSupport.h"

namespace {

// A level in play with the pause popup open; false when it did not get there.
bool BuildLevelWithPopup(engine::HeadlessBackend& backend) {
  engine::Engine::Reset();
  engine::PlayerPrefs::DeleteAll();
  engine::Random::InitState(5);
  LevelManager* lm = BuildLevelScene({true, false});
  RequestLevel(*lm, 9);
  if (!backend.RunUntil([&] { return lm->GameStatus == GameState::Playing; }, 30)) return false;
  popup_support::Global("MenuPause")->SetActive(true);
  backend.RunSeconds(1);
  return lm->GameStatus == GameState::Pause;
}

struct DataDir {
  bench::FreshFolder dir{"quince-hud-bench"};
  DataDir() { engine::Paths::SetDataDir(dir.path()); }
  ~DataDir() { engine::Engine::Reset(); }
};

void BM_HudDrawList(benchmark::State& state) {
  DataDir data;
  engine::Screen::SetResolution(1080, 1920);
  engine::HeadlessBackend backend;
  if (!BuildLevelWithPopup(backend)) return state.SkipWithError("the level did not get to its pause");
  render::DrawList list;
  for (auto _ : state) {
    render::RenderModel::Build(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_HudDrawList)->Unit(benchmark::kMicrosecond);

void BM_HudFrame(benchmark::State& state) {
  DataDir data;
  sdl::OffscreenRenderer shot(1080, 1920);
  engine::HeadlessBackend backend;
  if (!BuildLevelWithPopup(backend)) return state.SkipWithError("the level did not get to its pause");
  // Warm the caches: pictures come over a few frames (a budget of rasterisations a frame, and a
  // stretch is kept once asked for two frames running), so the measured frames make none.
  for (int i = 0; i < 8; ++i) shot.Render();
  const bool withGameFrame = state.range(0) != 0;
  for (auto _ : state) {
    // The game's own frame: the labels poll the session, the popup's routines run.
    if (withGameFrame) backend.RunFrame();
    shot.Render();
  }
  state.counters["commands"] = static_cast<double>(shot.lastList().commands.size());
  state.counters["fromLayer"] = static_cast<double>(shot.drawer().commandsFromLayer());
}
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Instructions a frame: valgrind --tool=callgrind --toggle-collect='*RenderFromNothing*'.
__attribute__((noinline)) void RenderFromNothing(sdl::OffscreenRenderer& shot) { shot.Render(); }

// The frame drawn from nothing each time, as when everything on the screen changed (the first frame
// of a screen), and the layers' shares: 0 everything, 1 without the popup, 2 without the popup and
// the HUD, 3 with nothing but the background. The camera's background alternates between two
// shades, so the renderer keeps no picture of unchanged commands from one frame to the next.
void BM_HudFrameLayers(benchmark::State& state) {
  DataDir data;
  sdl::OffscreenRenderer shot(1080, 1920);
  engine::HeadlessBackend backend;
  if (!BuildLevelWithPopup(backend)) return state.SkipWithError("the level did not get to its pause");
  const int what = static_cast<int>(state.range(0));
  if (what >= 1) popup_support::Global("MenuPause")->SetActive(false);
  if (what >= 2) engine::GameObject::Find("Level/Canvas")->SetActive(false);
  if (what >= 3) LevelManager::THIS->GameField->SetActive(false);
  backend.RunFrame();
  engine::Camera* cam = engine::Camera::main();
  const engine::Color shades[2] = {cam->backgroundColor, engine::Color{0.1f, 0.1f, 0.1f, 1}};
  int frame = 0;
  // Warm the caches: pictures come over a few frames (a budget of rasterisations a frame, and a
  // stretch is kept once asked for two frames running), so the measured frames make none. The
  // shades alternate here too, or the renderer would keep a picture of the frame.
  for (int i = 0; i < 8; ++i) {
    cam->backgroundColor = shades[++frame % 2];
    shot.Render();
  }
  for (auto _ : state) {
    cam->backgroundColor = shades[++frame % 2];
    RenderFromNothing(shot);
  }
  state.counters["commands"] = static_cast<double>(shot.lastList().commands.size());
  state.counters["fromLayer"] = static_cast<double>(shot.drawer().commandsFromLayer());
}
BENCHMARK(BM_HudFrameLayers)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A level at rest as the window shows it at 540 × 960: a game frame, then the picture drawn only
// when it changed (small motion once a second, and held back in frames drawn for other changes).
// Level 1 has the tutorial hand moving over the dimmed board, level 5 its hint nodding after eight
// seconds. Second argument 0: every frame drawn whole (the damage not used). Per frame (1/60 s of
// game time); "drawn" is the share of frames drawn, "redrawn" the share of the view they drew.
// Instructions a frame: valgrind --tool=callgrind --toggle-collect='*RestingView::MeasuredFrame*'
// (two seconds of frames before are not counted: they make the pictures and labels).
struct RestingView {
  engine::HeadlessBackend& backend;
  sdl::SdlRenderer& drawer;
  render::DrawList list;
  render::ShownPicture shown;
  long frame = 0, driftShownAt = 0, drawn = 0;
  double redrawn = 0;

  __attribute__((noinline)) void Frame() {
    backend.RunFrame();
    ++frame;
    render::RenderModel::Build(list);
    const render::ShownPicture::Decision decision = shown.Decide(list, frame - driftShownAt >= 60);
    if (!decision.draw) return;
    drawer.Draw(list, SDL_Rect{0, 0, list.width, list.height});
    shown.Remember(list);
    if (!decision.held) driftShownAt = frame;
    ++drawn;
    long area = 0;
    for (const SDL_Rect& r : drawer.lastDamage()) area += long(r.w) * r.h;
    redrawn += drawer.lastDamage().empty() ? 1.0 : double(area) / (double(list.width) * list.height);
  }
  __attribute__((noinline)) void MeasuredFrame() { Frame(); }
};

void BM_LevelAtRest(benchmark::State& state) {
  DataDir data;
  sdl::OffscreenRenderer shot(540, 960);
  engine::HeadlessBackend backend;
  engine::Engine::Reset();
  engine::PlayerPrefs::DeleteAll();
  engine::Random::InitState(5);
  LevelManager* lm = BuildLevelScene({true, false});
  quince::app::AddGameSceneObjects(*lm);  // the background and the tutorial, as the game's scene has them
  RequestLevel(*lm, static_cast<int>(state.range(0)));
  if (!backend.RunUntil([&] { return lm->GameStatus == GameState::Playing; }, 30))
    return state.SkipWithError("the level did not start");
  backend.RunSeconds(10);  // the hint shows after eight seconds
  shot.drawer().drawDamageOnly = state.range(1) != 0;
  RestingView view{backend, shot.drawer()};
  for (int i = 0; i < 120; ++i) view.Frame();
  view.frame = view.drawn = 0;
  view.redrawn = 0;
  for (auto _ : state) view.MeasuredFrame();
  if (const char* png = std::getenv("QUINCE_BENCH_PNG")) {
    std::string error;
    shot.SavePng(png, error);
  }
  state.counters["drawn"] = double(view.drawn) / std::max(view.frame, 1L);
  state.counters["redrawn"] = view.redrawn / std::max(view.drawn, 1L);
}
BENCHMARK(BM_LevelAtRest)->Args({1, 1})->Args({1, 0})->Args({5, 1})->Args({5, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
