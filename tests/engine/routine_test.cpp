#include <gtest/gtest.h>
#include "platform/engine/Engine.h"
#include "platform/headless/HeadlessBackend.h"
using namespace engine;
struct Probe : Behaviour {
  int steps = 0;
  Routine Run() { for (;;) { co_await WaitForFixedUpdate(); ++steps; } }
  void Start() override { StartCoroutine(Run()); }
};
TEST(Smoke, Runs) {
  Engine::Reset();
  auto* p = GameObject::Create("p")->AddComponent<Probe>();
  HeadlessBackend b;
  b.RunSeconds(1.0);
  EXPECT_NEAR(p->steps, 50, 1);
}
