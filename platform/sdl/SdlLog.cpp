#include "platform/sdl/SdlLog.h"

#include <SDL.h>

#include "platform/engine/Log.h"

namespace sdl {

void EchoLogThroughSdl() {
  engine::Debug::SetEchoSink([](bool error, const std::string& text) {
    // "%s": a line is text, never a format.
    if (error) SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
    else SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
  });
}

}  // namespace sdl
