// One frame of the engine with 200 live behaviours, each running an idle routine that waits one
// physics step at a time and nudges its scale (what a full board of pieces and effects costs).
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

using namespace engine;

namespace {

struct Idler : Behaviour {
  float scale = 1;
  Routine Idle() {
    bool growing = false;
    for (;;) {
      co_await WaitForFixedUpdate();
      scale += (growing ? 1 : -1) * Time::deltaTime() * 0.05f;
      if (scale < 0.95f) growing = true;
      if (scale > 1.0f) growing = false;
      transform().SetLocalScale({scale, 2 - scale, 1});
    }
  }
  void Start() override { StartCoroutine(Idle()); }
};

void BM_FrameWith200IdleRoutines(benchmark::State& state) {
  Engine::Reset();
  auto* board = GameObject::Create("GameField");
  for (int i = 0; i < 200; ++i) GameObject::Create("item", &board->transform())->AddComponent<Idler>();
  Engine& engine = Engine::Get();
  engine.Step(0.02f);  // first frame: Start runs
  for (auto _ : state) {
    // 0.02 s frames: every frame has exactly one physics step, the worst case at 50 fps and up.
    engine.Step(0.02f);
  }
  state.counters["routines"] = static_cast<double>(engine.routineCount());
  Engine::Reset();
}
BENCHMARK(BM_FrameWith200IdleRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
