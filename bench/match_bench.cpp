// The match engine's two hot paths on 9 × 9 boards:
//   - one possible-move scan (6 colours), when the first move is found early on a played board and
//     when the board has no move at all (every colour, cell and pattern is tried);
//   - one whole move from the swap to the still board, simulated headless at the game's own timings
//     (60 frames a second, 0.02-second physics steps): the swap, every cascade step, falls, refills.
#include <benchmark/benchmark.h>

#include "board/BoardTemplates.h"
#include "session/SessionTemplates.h"
#include "board/Item.h"
#include "board/Square.h"
#include "match/AI.h"
#include "match/Effects.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/Canvas.h"
#include "session/LevelManager.h"

namespace {

using engine::GameObject;

struct Game {
  LevelManager* lm = nullptr;
  AI* ai = nullptr;
  engine::HeadlessBackend backend;

  // Level `level` built, filled and slid in, with play begun; the hint finder is left idle.
  explicit Game(int level) {
    engine::Engine::Reset();
    engine::Random::InitState(7);
    RegisterBoardTemplates();
    match_effects::RegisterTemplates();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<render::Canvas>();
    lm = CreateLevelSession();
    ai = InstallMatchEngine(*lm, canvas);
    backend.RunFrame();
    ai->SetEnabled(false);
    lm->LoadDataFromLocal(level);
    lm->gameStatus(GameState::WaitForPopup);
    while (lm->GameStatus != GameState::Playing) backend.RunFrame();
    // Goals out of reach, so play goes on however many moves are made.
    for (auto& goal : lm->targetObject) goal.targetCount = 1000000000;
  }
  ~Game() { engine::Engine::Reset(); }

  bool Still() const {
    if (lm->dragBlocked || !lm->IsAllDestoyFinished()) return false;
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Item"))
      if (const Item* p = go->GetComponent<Item>(); p && p->falling) return false;
    return true;
  }

  // The first swap that makes a line: the mover onto the cell next to its partners.
  bool PickMove(Item*& mover, engine::Vec3& delta) {
    if (!ai->FindPossibleMove()) return false;
    mover = ai->nextMoveItems[0].get();
    // The target cell is the mover's neighbour that lines up with the partners.
    const Square* m = mover->square.get();
    const Square* a = ai->nextMoveItems[1]->square.get();
    const Square* b = ai->nextMoveItems[2]->square.get();
    const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& s : steps) {
      const int tc = m->col + s[0], tr = m->row + s[1];
      const bool inRow = a->row == tr && b->row == tr, inCol = a->col == tc && b->col == tc;
      const bool next = (inRow && (std::abs(a->col - tc) <= 2 && std::abs(b->col - tc) <= 2)) ||
                        (inCol && (std::abs(a->row - tr) <= 2 && std::abs(b->row - tr) <= 2));
      if (!next || (tc == a->col && tr == a->row) || (tc == b->col && tr == b->row)) continue;
      // How far the pointer goes; world y is up while rows grow downward.
      delta = {0.5f * static_cast<float>(s[0]), -0.5f * static_cast<float>(s[1]), 0};
      return true;
    }
    return false;
  }
};

// A board where no two pieces of one colour stand within two cells of each other along a row or
// column: no line and no move.
void NoMoveBoard(LevelManager* lm) {
  for (int r = 0; r < lm->maxRows; ++r)
    for (int c = 0; c < lm->maxCols; ++c)
      if (Item* p = lm->GetSquare(c, r)->item.get()) p->SetColor((c + 2 * r) % 6);
}

void BM_PossibleMoveScanFirstMove(benchmark::State& state) {
  Game g(15);  // 9 × 9, six colours
  bool found = false;
  for (auto _ : state) {
    found = g.ai->FindPossibleMove();
    benchmark::DoNotOptimize(found);
  }
  if (!found) state.SkipWithError("the opening board has no move");
}
BENCHMARK(BM_PossibleMoveScanFirstMove)->Unit(benchmark::kMicrosecond);

void BM_PossibleMoveScanNoMove(benchmark::State& state) {
  Game g(15);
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
  Game g(static_cast<int>(state.range(0)));
  long frames = 0, moves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g.lm->Limit = 50;
    Item* mover = nullptr;
    engine::Vec3 delta;
    while (!g.PickMove(mover, delta)) {
      // No move left: a fresh board, as the reshuffle would make.
      g.lm->gameStatus(GameState::RegenLevel);
      g.lm->ReGenLevel();
      while (g.lm->GameStatus != GameState::Playing || !g.Still()) g.backend.RunFrame();
    }
    state.ResumeTiming();
    g.lm->swapInput->Drag(mover, delta);
    // The cascade unblocks input only once the board is still.
    do {
      g.backend.RunFrame();
      ++frames;
    } while (g.lm->dragBlocked);
    ++moves;
  }
  state.counters["frames/move"] = static_cast<double>(frames) / static_cast<double>(moves);
}
// Level 1: plain 9 × 9; level 30: jelly, cages, solid and thriving blocks.
BENCHMARK(BM_FullMove)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
