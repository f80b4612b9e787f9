#pragma once
// Work posted from any thread, run by the frame loop at the start of the next frame.
#include <functional>

namespace engine {

class MainThread {
 public:
  static void Post(std::function<void()> work);
  // Runs everything posted so far (work posted while draining waits for the next call).
  static void Drain();
  static std::size_t Pending();
  static void Clear();
  // Called (on the posting thread) after each Post, so a loop sleeping on events wakes up.
  static void SetWakeHook(std::function<void()> hook);
};

}  // namespace engine
