#pragma once
// Pictures rasterised from vector files, kept between runs in the data folder's cache/pictures:
// nanosvg takes some ten milliseconds over a background, reading its raster back a fraction of
// one. A raster is found by the picture's text, its size and the rasteriser's version, so a changed
// file or library makes a new one. Small pictures (quick to rasterise) are not kept, and the
// folder is held under a few tens of megabytes by removing the least recently made. Safe to call
// from several threads and processes at once; a torn or foreign file reads as missing.
#include <SDL.h>

#include <string_view>

namespace sdl::raster_cache {

// A new surface (the caller frees it), or null when none is kept for this picture and size.
SDL_Surface* Find(std::string_view source, int w, int h);
// Keeps a copy of `raster`, made from `source` at its size (small pictures are skipped).
void Keep(std::string_view source, const SDL_Surface* raster);
// The same, written by the background worker from a copy: a screen's first frame does not wait
// for its pictures to reach the disk.
void KeepLater(std::string_view source, const SDL_Surface* raster);

}  // namespace sdl::raster_cache
