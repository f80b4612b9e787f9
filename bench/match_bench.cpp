// The match engine's two hot paths on 9 × 9 boards:
//   - one possible-move scan (6 colours), when the first move is found early on a played board and
//     when the board has no move at all (every colour, cell and pattern is tried);
//   - one whole move from the swap to the still board, simulated headless at the game's own timings
//     (60 frames a second, 0.02-second physics steps): the swap, every cascade step, falls, refills.
#include <benchmark/benchmark.h>

#include "bench/PlayedLevel.h"

namespace {

// A board where no two pieces of one colour stand within two cells of each other along a row or
// column: no line and no move.
void NoMoveBoard(LevelManager* lm) {
  for (int r = 0; r < lm->maxRows; ++r)
    for (int c = 0; c < lm->maxCols; ++c)
      if (Item* p = lm->board->GetSquare(c, r)->item.get()) p->SetColor((c + 2 * r) % 6);
}

void BM_PossibleMoveScanFirstMove(benchmark::State& state) {
  bench::PlayedLevel g(15);  // 9 × 9, six colours
  bool found = false;
  for (auto _ : state) {
    found = g.ai->FindPossibleMove();
    benchmark::DoNotOptimize(found);
  }
  if (!found) state.SkipWithError("the opening board has no move");
}
BENCHMARK(BM_PossibleMoveScanFirstMove)->Unit(benchmark::kMicrosecond);

void BM_PossibleMoveScanNoMove(benchmark::State& state) {
  bench::PlayedLevel g(15);
  NoMoveBoard(g.lm);
  bool found = true;
  for (auto _ : state) {
    found = g.ai->FindPossibleMove();
    benchmark::DoNotOptimize(found);
  }
  if (found) state.SkipWithError("the board was meant to have no move");
}
BENCHMARK(BM_PossibleMoveScanNoMove)->Unit(benchmark::kMicrosecond);

void BM_FullMove(benchmark::State& state) {
  bench::PlayedLevel g(static_cast<int>(state.range(0)));
  long frames = 0, moves = 0;
  for (auto _ : state) {
    frames += g.PlayOneMove(state);
    ++moves;
  }
  state.counters["frames/move"] = static_cast<double>(frames) / static_cast<double>(moves);
}
// Level 1: plain 9 × 9; level 30: jelly, cages, solid and thriving blocks.
BENCHMARK(BM_FullMove)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
