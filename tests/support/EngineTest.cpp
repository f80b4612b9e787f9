/*
 * Gives each test a reset engine, an empty log and a fixed random sequence, and turns pointer and
 * key calls into input changes followed by a frame.
 */
#include "support/EngineTest.h"

#include "platform/engine/Random.h"
#include "platform/engine/WallClock.h"

namespace quince::test {
using namespace engine;

EngineTest::EngineTest() {
  Engine::Reset();
  Debug::Clear();
  // Every test starts from the same random sequence and the real clock.
  Random::InitState(0);
  WallClock::UseSystem();
}

EngineTest::~EngineTest() { Engine::Reset(); }

void EngineTest::PointerDown(Vec2 screen) {
  Input::SetMousePosition(screen);
  Input::SetMouseButton(0, true);
  backend.RunFrame();
}

void EngineTest::PointerMove(Vec2 screen) {
  Input::SetMousePosition(screen);
  backend.RunFrame();
}

void EngineTest::PointerUp(Vec2 screen) {
  Input::SetMousePosition(screen);
  Input::SetMouseButton(0, false);
  backend.RunFrame();
}

void EngineTest::Click(Vec2 screen) {
  PointerDown(screen);
  PointerUp(screen);
}

// Press and release get a frame each; with both set before one frame, the press would be gone when
// that frame runs.
void EngineTest::TapKey(KeyCode key) {
  Input::SetKey(key, true);
  backend.RunFrame();
  Input::SetKey(key, false);
  backend.RunFrame();
}

}  // namespace quince::test
