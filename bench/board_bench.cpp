// Loading and building a 9 × 9 level with jelly and obstacles: the level text and goal list read
// from Resources, then the cells with their layers and the outline (pieces come later, from the
// refill). Level 30 has single and double jelly, cages, solid and thriving blocks.
#include <benchmark/benchmark.h>

#include "session/SessionTemplates.h"
#include "levels/LevelFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "session/LevelManager.h"

namespace {

void ClearBoard(LevelManager* lm) {
  std::vector<engine::GameObject*> cells(lm->GameField->transform().children());
  for (engine::GameObject* c : cells) engine::DestroyImmediate(c);
}

void BM_LoadAndBuildLevel(benchmark::State& state) {
  engine::Engine::Reset();
  LevelManager* lm = CreateLevelSession();
  lm->GameField->SetActive(true);
  for (auto _ : state) {
    lm->LoadDataFromLocal(30);
    lm->GenerateLevel();
    lm->GenerateOutline();
    benchmark::DoNotOptimize(lm->board->cells.data());
    state.PauseTiming();
    ClearBoard(lm);
    state.ResumeTiming();
  }
  engine::Engine::Reset();
}
BENCHMARK(BM_LoadAndBuildLevel)->Unit(benchmark::kMicrosecond);

// The text alone, already in memory.
void BM_ParseLevelText(benchmark::State& state) {
  const std::string text = *engine::Resources::LoadText(LevelTextResource(30));
  LevelFields fields;
  for (auto _ : state) {
    auto out = ParseLevelText(text, fields, "Levels/30.txt");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ParseLevelText)->Unit(benchmark::kMicrosecond);

}  // namespace
