// The smallest SDL2 program that draws a frame without a window and saves it as PNG (SDL's
// software renderer on a surface, as the game's --headless --screenshot does): what the game's
// headless start-up is compared with. Usage: peer_headless OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: peer_headless OUT.png\n");
    return 2;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "peer_headless: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 40, 90, 160, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, 250, 200, 60, 255);
  const SDL_Rect box{170, 380, 200, 200};
  SDL_RenderFillRect(renderer, &box);
  SDL_RenderPresent(renderer);
  const int status = IMG_SavePNG(surface, argv[1]) == 0 ? 0 : 1;
  if (status) std::fprintf(stderr, "peer_headless: %s\n", IMG_GetError());
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return status;
}
