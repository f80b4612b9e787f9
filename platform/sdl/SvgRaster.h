#pragma once
// A vector picture rasterised at w × h. A large one is made in bands on several threads
// (render/SvgBand.h); a small one, or one whose root cannot be cut, in one piece.
#include <SDL.h>

#include <string>

namespace sdl {

SDL_Surface* RasteriseSvg(const std::string& svg, int w, int h);

// How many bands a picture of w × h is cut into on this machine (1: not cut).
int SvgBandsFor(int w, int h);

}  // namespace sdl
