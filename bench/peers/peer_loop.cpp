// The smallest SDL2 loop that clears and presents every frame, held at 60 frames a second as the
// game's window loop holds it: what the game's CPU at rest is compared with. Runs until the window
// closes (or SIGTERM). Usage: peer_loop [--software] (SDL's software renderer straight into the
// window, as the game draws where there is no graphics processor).
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool software = argc == 2 && std::strcmp(argv[1], "--software") == 0;
  if (argc > 2 || (argc == 2 && !software)) {
    std::fprintf(stderr, "usage: peer_loop [--software]\n");
    return 2;
  }
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "peer_loop: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  const Uint32 flags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, flags) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "peer_loop: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  for (Uint32 frame = 0;; ++frame) {
    const Uint64 start = SDL_GetTicks64();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) return 0;
    SDL_SetRenderDrawColor(renderer, 40, static_cast<Uint8>(frame % 256), 160, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const Uint64 spent = SDL_GetTicks64() - start;
    if (!vsync && spent < 16) SDL_Delay(static_cast<Uint32>(16 - spent));
  }
}
