#pragma once
// Echoed log lines through SDL_Log: stderr on the desktop, logcat on the phone.
namespace sdl {

void EchoLogThroughSdl();

}  // namespace sdl
