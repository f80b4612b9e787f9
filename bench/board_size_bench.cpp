// How the game's cost grows with the board: plain square boards of 5 × 5 to 32 × 32 (five colours,
// no obstacles), each measured for one possible-move scan, one frame at rest (nothing moving, the
// hint finder idle) and one whole move from the swap to the still board. `per_cell` is the time
// divided by the number of cells: flat when the cost grows with the board and no faster.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "bench/FreshFolder.h"
#include "bench/PlayedLevel.h"
#include "platform/engine/Paths.h"

namespace {

namespace fs = std::filesystem;

// A resource folder whose level n is a plain n × n board; pictures come from the shipped one.
class SquareLevels {
 public:
  SquareLevels() : shipped_(engine::Paths::ResourceRoot()) {
    fs::create_directories(root_ / "Levels");
    fs::create_directories(root_ / "Targets");
    fs::create_directory_symlink(fs::absolute(shipped_ / "Sprites"), root_ / "Sprites");
    for (int side : kSides) Write(side);
    engine::Paths::SetResourceRoot(root_);
  }
  ~SquareLevels() {
    engine::Paths::SetResourceRoot(shipped_);
  }
  static constexpr int kSides[] = {5, 9, 16, 24, 32};

 private:
  void Write(int side) {
    std::ofstream level(root_ / "Levels" / (std::to_string(side) + ".txt"));
    level << "MODE 0\nSIZE " << side << '/' << side << "\nLIMIT 0/50\nCOLOR LIMIT 5\nSTARS 800/1600/2400\n";
    for (int r = 0; r < side; ++r) {
      for (int c = 0; c < side; ++c) level << (c ? " 11" : "11");
      level << '\n';
    }
    std::ofstream goals(root_ / "Targets" / ("Level" + std::to_string(side) + ".json"));
    goals << R"({"targets":[{"type":"SCORE","icon":"","color":0,"targetCount":800,"countCollected":0}]})";
  }
  fs::path shipped_;
  bench::FreshFolder folder_{"quince-board-size-bench"};
  fs::path root_ = folder_.path();
};

SquareLevels& Levels() {
  static SquareLevels levels;
  return levels;
}

void PerCell(benchmark::State& state, int side) {
  state.counters["per_cell"] = benchmark::Counter(static_cast<double>(side * side),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void BM_MoveScan(benchmark::State& state) {
  Levels();
  const int side = static_cast<int>(state.range(0));
  bench::PlayedLevel g(side);
  bool found = false;
  for (auto _ : state) {
    found = g.ai->FindPossibleMove();
    benchmark::DoNotOptimize(found);
  }
  if (!found) state.SkipWithError("the opening board has no move");
  PerCell(state, side);
}

void BM_IdleFrame(benchmark::State& state) {
  Levels();
  const int side = static_cast<int>(state.range(0));
  bench::PlayedLevel g(side);
  g.backend.RunFrames(60);  // past the slide-in's last traces
  for (auto _ : state) g.backend.RunFrame();
  PerCell(state, side);
}

void BM_WholeMove(benchmark::State& state) {
  Levels();
  const int side = static_cast<int>(state.range(0));
  bench::PlayedLevel g(side);
  long frames = 0, moves = 0;
  for (auto _ : state) {
    frames += g.PlayOneMove(state);
    ++moves;
  }
  state.counters["frames/move"] = static_cast<double>(frames) / static_cast<double>(moves);
  PerCell(state, side);
}

void Sides(benchmark::internal::Benchmark* b) {
  for (int side : SquareLevels::kSides) b->Arg(side);
}
BENCHMARK(BM_MoveScan)->Apply(Sides)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleFrame)->Apply(Sides)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeMove)->Apply(Sides)->Unit(benchmark::kMillisecond);

}  // namespace
