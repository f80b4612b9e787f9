// The level map: building it from its content file (99 nodes with lock, stars, number and goal
// badge, the road, the backgrounds, the avatar and the top bar), its first showing, and one map
// frame's draw list at the bottom and in the middle of the map (what is out of view is left out).
#include <benchmark/benchmark.h>

#include <string>

#include "map/LevelsMap.h"
#include "map/LevelsMapBuilder.h"
#include "map/MapCamera.h"
#include "map/MapLayout.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderModel.h"

namespace {

engine::Camera* MakeCamera() {
  engine::GameObject* camObj = engine::GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition({0, 0, -15});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->orthographicSize = 7.111111f;
  return cam;
}

// Builds the map afresh each iteration; with `show`, also shows it and runs its first frame.
void BuildEach(benchmark::State& state, bool show) {
  engine::Screen::SetResolution(1080, 1920);
  std::string error;
  const auto layout = MapLayout::Load(error);
  if (!layout) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::HeadlessBackend backend;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine::Reset();
    engine::Camera* cam = MakeCamera();
    state.ResumeTiming();
    LevelsMap* map = BuildLevelsMap(*layout, cam);
    benchmark::DoNotOptimize(map);
    if (!show) continue;
    map->gameObject()->SetActive(true);
    backend.RunFrame();
  }
  engine::Engine::Reset();
}

void BM_BuildMap(benchmark::State& state) { BuildEach(state, false); }
BENCHMARK(BM_BuildMap)->Unit(benchmark::kMillisecond);

// Built and shown for the first time: every behaviour wakes, the map refreshes its nodes, and the
// goal badges read their levels (from the second iteration on, from the in-memory cache).
void BM_BuildAndShowMap(benchmark::State& state) { BuildEach(state, true); }
BENCHMARK(BM_BuildAndShowMap)->Unit(benchmark::kMillisecond);

// The map shown, the view at `level`'s node, one draw list built per iteration.
void DrawListAt(benchmark::State& state, int level) {
  engine::Screen::SetResolution(1080, 1920);
  engine::Engine::Reset();
  std::string error;
  engine::Camera* cam = MakeCamera();
  LevelsMap* map = BuildLevelsMap(cam, error);
  if (!map) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::HeadlessBackend backend;
  map->gameObject()->SetActive(true);
  backend.RunSeconds(0.5);
  map->mapCamera->SetPosition(map->GetLevel(level)->transform().position().xy());
  backend.RunFrames(1);
  render::DrawList list;
  for (auto _ : state) {
    render::RenderModel::Build(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
  engine::Engine::Reset();
}
void BM_MapDrawListBottom(benchmark::State& state) { DrawListAt(state, 1); }
void BM_MapDrawListMiddle(benchmark::State& state) { DrawListAt(state, 50); }
BENCHMARK(BM_MapDrawListBottom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDrawListMiddle)->Unit(benchmark::kMicrosecond);

}  // namespace
