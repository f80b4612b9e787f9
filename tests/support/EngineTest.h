#pragma once
// Base fixture for everything that runs frames: a fresh world, a headless backend, input helpers
// and the log.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/headless/HeadlessBackend.h"

namespace quince::test {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  void StepFrames(int n) { backend.RunFrames(n); }
  void StepSeconds(double s) { backend.RunSeconds(s); }
  bool StepUntil(const std::function<bool()>& done, double maxSeconds = 30) {
    return backend.RunUntil(done, maxSeconds);
  }

  // Pointer input in screen pixels (origin lower-left); each call runs one frame.
  void PointerDown(engine::Vec2 screen);
  void PointerMove(engine::Vec2 screen);
  void PointerUp(engine::Vec2 screen);
  void Click(engine::Vec2 screen);
  void TapKey(engine::KeyCode key);

  bool LogContains(const std::string& text) const { return engine::Debug::Contains(text); }

  engine::HeadlessBackend backend;
};

}  // namespace quince::test
