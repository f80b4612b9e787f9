/*
 * Stores the screen size and the sleep setting, and passes that setting to the backend's handler
 * whenever the setting or the handler is set.
 */
#include "platform/engine/Screen.h"

#include <utility>

namespace engine {

void Screen::SetResolution(int width, int height) {
  width_ = width < 1 ? 1 : width;
  height_ = height < 1 ? 1 : height;
}

void Screen::SetSleepTimeout(SleepTimeout timeout) {
  sleepTimeout_ = timeout;
  if (sleepHandler_) sleepHandler_(timeout);
}

void Screen::SetSleepHandler(std::function<void(SleepTimeout)> handler) {
  sleepHandler_ = std::move(handler);
  if (sleepHandler_) sleepHandler_(sleepTimeout_);
}

}  // namespace engine
