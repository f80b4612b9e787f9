#pragma once
// A level built, filled and slid in headless, with play begun and the hint finder idle; the
// benchmarks that play moves share it.
#include <cstdlib>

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

namespace bench {

using engine::GameObject;

struct PlayedLevel {
  LevelManager* lm = nullptr;
  AI* ai = nullptr;
  engine::HeadlessBackend backend;

  // Level `level` built, filled and slid in, with play begun; the hint finder is left idle.
  explicit PlayedLevel(int level) {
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
  ~PlayedLevel() { engine::Engine::Reset(); }

  bool Still() const {
    if (lm->dragBlocked || !lm->cascade->IsAllDestoyFinished()) return false;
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

  // Plays one whole move, from the swap to the still board; returns the frames it took. A board
  // without a move is regenerated first, outside the timing (the state is paused around it).
  template <class State>
  long PlayOneMove(State& state) {
    state.PauseTiming();
    Item* mover = PrepareMove();
    state.ResumeTiming();
    return Swap(mover, delta_);
  }

  // A piece with a move, the board regenerated until there is one.
  Item* PrepareMove() {
    lm->Limit = 50;
    Item* mover = nullptr;
    while (!PickMove(mover, delta_)) {
      // No move left: a fresh board, as the reshuffle would make.
      lm->gameStatus(GameState::RegenLevel);
      lm->cascade->ReGenLevel();
      while (lm->GameStatus != GameState::Playing || !Still()) backend.RunFrame();
    }
    return mover;
  }

  // The swap and its cascade until input is unblocked (the board is still); the frames it took.
  [[gnu::noinline]] long Swap(Item* mover, engine::Vec3 delta) {
    lm->swapInput->Drag(mover, delta);
    long frames = 0;
    do {
      backend.RunFrame();
      ++frames;
    } while (lm->dragBlocked);
    return frames;
  }

 private:
  engine::Vec3 delta_;
};

}  // namespace bench
