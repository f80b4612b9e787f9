// A whole level played headless by a bot that makes the hint finder's move each time the board is
// still, from the level's start to Win or GameOver (the out-of-moves offer is declined). Reports
// the moves made per second of CPU, with everything a move sets off: the swap, the cascade, the
// refill, the scoring and goals, the move search and, at the end, the completion sequence.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "bench/FreshFolder.h"
#include "board/Item.h"
#include "board/Square.h"
#include "match/AI.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Paths.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/headless/HeadlessBackend.h"
#include "session/LevelManager.h"
#include "ui/LevelScene.h"
#include "ui/popups/OfferPopups.h"
#include "ui/popups/PopupSupport.h"

namespace {
using engine::Vec3;

struct Cell {
  int col, row;
};

// The swap behind the hint finder's three pieces: the one of them that moves into a neighbouring
// cell so that the other two and that cell make a line of three.
bool HintSwap(LevelManager& lm, Cell& from, Cell& to) {
  AI* ai = lm.cascade->hintFinder.get();
  if (!ai || !ai->FindPossibleMove() || ai->nextMoveItems.size() != 3) return false;
  Cell p[3];
  for (int i = 0; i < 3; ++i) {
    const Item* piece = ai->nextMoveItems[static_cast<std::size_t>(i)].get();
    if (!piece || !piece->square) return false;
    p[i] = {piece->square->col, piece->square->row};
  }
  const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int m = 0; m < 3; ++m)
    for (const auto& step : d) {
      const Cell t{p[m].col + step[0], p[m].row + step[1]};
      if (!lm.board->GetSquare(t.col, t.row)) continue;
      Cell line[3] = {t, p[(m + 1) % 3], p[(m + 2) % 3]};
      const bool row = line[0].row == line[1].row && line[1].row == line[2].row;
      const bool col = line[0].col == line[1].col && line[1].col == line[2].col;
      if (!row && !col) continue;
      int v[3];
      for (int i = 0; i < 3; ++i) v[i] = row ? line[i].col : line[i].row;
      std::sort(v, v + 3);
      if (v[1] == v[0] + 1 && v[2] == v[1] + 1 && !(t.col == p[m].col && t.row == p[m].row)) {
        from = p[m];
        to = t;
        return true;
      }
    }
  return false;
}

bool Still(const LevelManager& lm) { return !lm.dragBlocked && lm.IsAllItemsFallDown() && !lm.ingredientFly; }

// Plays the level to its end; returns the moves made.
int PlayLevel(engine::HeadlessBackend& backend, int level) {
  LevelManager* lm = BuildLevelScene({true, false});
  RequestLevel(*lm, level);
  backend.RunUntil([&] { return lm->GameStatus == GameState::Playing; }, 30);
  int moves = 0;
  auto screen = [&](Vec3 w) { return engine::Camera::main()->WorldToScreenPoint(w).xy(); };
  while (lm->GameStatus != GameState::Win && lm->GameStatus != GameState::GameOver) {
    if (engine::Time::unscaledTime() > 3600) break;  // a bot that cannot finish is reported, not waited for
    if (lm->GameStatus == GameState::PreFailed) {
      auto* offer = popup_support::Global("PreFailed")->GetComponent<OutOfMovesPopup>();
      if (offer->waitingForDecision()) offer->GiveUp();
      backend.RunFrame();
      continue;
    }
    Cell from{}, to{};
    if (lm->GameStatus != GameState::Playing || !Still(*lm) || !HintSwap(*lm, from, to)) {
      // The bot looks again a tenth of a second later, as the cascade does: looking every frame
      // would measure the bot's board scans rather than the game.
      backend.RunFrames(6);
      continue;
    }
    const Vec3 a = lm->board->GetSquare(from.col, from.row)->transform().position();
    const Vec3 b = lm->board->GetSquare(to.col, to.row)->transform().position();
    engine::Input::SetMousePosition(screen(a));
    engine::Input::SetMouseButton(0, true);
    backend.RunFrame();
    engine::Input::SetMousePosition(screen(a + (b - a) * 0.5f));
    backend.RunFrame();
    engine::Input::SetMouseButton(0, false);
    backend.RunFrame();
    ++moves;
    // Until the swap has run and its cascade has settled.
    do backend.RunFrames(6);
    while (lm->GameStatus == GameState::Playing && !Still(*lm) && engine::Time::unscaledTime() < 3600);
  }
  return moves;
}

void BM_PlayLevel1WithHints(benchmark::State& state) {
  const bench::FreshFolder dir("quince-session-bench");
  engine::Paths::SetDataDir(dir.path());
  engine::HeadlessBackend backend;
  long moves = 0, wins = 0, levels = 0;
  std::uint32_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine::Reset();
    engine::PlayerPrefs::DeleteAll();
    engine::Random::InitState(seed++);
    state.ResumeTiming();
    moves += PlayLevel(backend, 1);
    ++levels;
    wins += LevelManager::THIS && LevelManager::THIS->GameStatus == GameState::Win;
  }
  state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
  state.counters["moves_per_level"] = static_cast<double>(moves) / static_cast<double>(std::max(levels, 1L));
  state.counters["won"] = static_cast<double>(wins) / static_cast<double>(std::max(levels, 1L));
  engine::Engine::Reset();
}
BENCHMARK(BM_PlayLevel1WithHints)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
