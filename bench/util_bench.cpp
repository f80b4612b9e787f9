// Costs of the engine utilities the game calls often: random draws (every refill and effect) and
// the preference store (every Set is a durable write).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/FreshFolder.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

using namespace engine;

static void BM_RandomRangeInt(benchmark::State& state) {
  Random::InitState(1);
  for (auto _ : state) benchmark::DoNotOptimize(Random::Range(0, 6));
}
BENCHMARK(BM_RandomRangeInt);

static void BM_RandomInsideUnitCircle(benchmark::State& state) {
  Random::InitState(1);
  for (auto _ : state) benchmark::DoNotOptimize(Random::insideUnitCircle());
}
BENCHMARK(BM_RandomInsideUnitCircle);

namespace {
// A store of `keys` entries in a scratch data folder, like a player's after many levels.
struct ScratchPrefs {
  explicit ScratchPrefs(int keys) {
    Paths::SetDataDir(dir.path());
    PlayerPrefs::Reload();
    for (int i = 0; i < keys; ++i) PlayerPrefs::SetInt("Level." + std::to_string(i) + ".StarsCount", i % 4);
  }
  ~ScratchPrefs() {
    PlayerPrefs::Reload();
  }
  bench::FreshFolder dir;
};
}  // namespace

static void BM_PrefsSetInt(benchmark::State& state) {
  ScratchPrefs prefs(static_cast<int>(state.range(0)));
  int v = 0;
  for (auto _ : state) PlayerPrefs::SetInt("OpenLevel", ++v);
}
BENCHMARK(BM_PrefsSetInt)->Arg(10)->Arg(300)->Unit(benchmark::kMicrosecond);

static void BM_PrefsGetInt(benchmark::State& state) {
  ScratchPrefs prefs(300);
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("Level.150.StarsCount"));
}
BENCHMARK(BM_PrefsGetInt);
