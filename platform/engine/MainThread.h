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
};

}  // namespace engine
