#include "platform/headless/HeadlessBackend.h"

#include "platform/engine/Engine.h"

namespace engine {

void HeadlessBackend::RunFrame() { Engine::Get().Step(frameSeconds_); }

void HeadlessBackend::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) RunFrame();
}

void HeadlessBackend::RunSeconds(double seconds) {
  // Counted in frames of real time so a paused game still advances the loop.
  const double start = Time::unscaledTime();
  while (Time::unscaledTime() - start < seconds - 1e-9) RunFrame();
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& done, double maxSeconds) {
  const double start = Time::unscaledTime();
  while (!done()) {
    if (Time::unscaledTime() - start >= maxSeconds) return false;
    RunFrame();
  }
  return true;
}

}  // namespace engine
