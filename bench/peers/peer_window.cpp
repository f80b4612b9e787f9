// The smallest SDL2 program that opens a window and presents one frame with something in it (a
// cleared window and a filled box): what the game's start-up is compared with. Prints
// "first-frame <steady-clock seconds>" on stderr once the frame is presented, then waits for the
// window to close (or for SIGTERM). Usage: peer_window [--software] [--exit]
//   --software  SDL's software renderer drawing straight into the window, as the game draws
//               where there is no graphics processor (otherwise the accelerated renderer)
//   --exit      quit right after the frame (for counting instructions)
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  bool software = false, exitAfter = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--software") == 0) software = true;
    else if (std::strcmp(argv[i], "--exit") == 0) exitAfter = true;
    else {
      std::fprintf(stderr, "usage: peer_window [--software] [--exit]\n");
      return 2;
    }
  }
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "peer_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  const Uint32 flags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, flags) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "peer_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 40, 90, 160, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, 250, 200, 60, 255);
  const SDL_Rect box{170, 380, 200, 200};
  SDL_RenderFillRect(renderer, &box);
  SDL_RenderPresent(renderer);
  std::fprintf(stderr, "first-frame %.6f\n",
               std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
  if (exitAfter) return 0;
  SDL_Event e;
  while (SDL_WaitEvent(&e))
    if (e.type == SDL_QUIT) break;
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
