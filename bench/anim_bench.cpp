// What animation and hit testing cost on a full board: 200 pieces each with a state-machine player
// on a looping two-curve clip (one event per loop), and point queries over 200 hit areas.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Physics2D.h"

using namespace engine;

namespace {

// Receives the clip's event by name: the string registered here must match the one given to
// AddEvent, and each piece carries its own count.
struct Counter : Behaviour {
  int loops = 0;
  Counter() {
    RegisterMessage("Looped", [this] { ++loops; });
  }
};

void BM_FrameWith200Animators(benchmark::State& state) {
  Engine::Reset();
  auto idle = std::make_shared<AnimationClip>("idle");
  // Both curves end on the value they start from, so the loop has no jump; y stretches to 1.05 as
  // x shrinks to 0.95.
  idle->SetCurve("", "localScale.x", AnimationCurve{{0, 1}, {0.5f, 0.95f}, {1, 1}});
  idle->SetCurve("", "localScale.y", AnimationCurve{{0, 1}, {0.5f, 1.05f}, {1, 1}});
  idle->AddEvent(1, "Looped");
  auto controller = std::make_shared<AnimatorController>("piece");
  controller->AddState("idle", idle, 1, true);
  controller->AddState("destroy", idle);
  // Nothing here sets this trigger, so the pieces stay in idle.
  controller->AddAnyStateTransition("destroy", {AnimatorCondition::OnTrigger("destroy")});
  auto* board = GameObject::Create("GameField");
  for (int i = 0; i < 200; ++i) {
    auto* item = GameObject::Create("Item", &board->transform());
    item->AddComponent<Counter>();
    item->AddComponent<Animator>()->SetController(controller);
  }
  Engine& engine = Engine::Get();
  // With a one-second clip, a piece loops about once in 60 steps.
  for (auto _ : state) engine.Step(1.0f / 60);
  Engine::Reset();
}
BENCHMARK(BM_FrameWith200Animators);

void BM_OverlapPointOver200Colliders(benchmark::State& state) {
  Engine::Reset();
  auto* board = GameObject::Create("GameField");
  for (int i = 0; i < 100; ++i) {
    auto* cell = GameObject::Create("Square", &board->transform());
    // Ten columns by ten rows: i = 37 lands at column 7, row 3.
    cell->transform().SetLocalPosition({float(i % 10), float(i / 10), 0});
    cell->AddComponent<BoxCollider2D>();
    auto* item = GameObject::Create("Item", &board->transform());
    item->transform().SetLocalPosition({float(i % 10), float(i / 10), -0.2f});
    item->AddComponent<CircleCollider2D>()->radius = 0.45f;
  }
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Physics2D::OverlapPoint({x, 4.3f}));
    // Steps through 0, 0.37 and so on to 9.25, then restarts. At y = 4.3 a circle in row 4 reaches
    // only about 0.34 either side of its centre, so x = 0 hits one and 0.37 misses.
    x = x > 9 ? 0 : x + 0.37f;
  }
  Engine::Reset();
}
BENCHMARK(BM_OverlapPointOver200Colliders);

}  // namespace
