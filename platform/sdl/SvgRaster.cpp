/*
 * Rasterises SVG text into an SDL surface, cutting a large picture into horizontal bands that are
 * drawn in parallel and then copied into one surface. The calling thread draws the first band
 * while async tasks draw the others. If a band fails or does not match, the whole picture is drawn
 * in one piece instead. The caller owns the surface returned and must handle null.
 */
#include "platform/sdl/SvgRaster.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "platform/render/SvgBand.h"

namespace sdl {
namespace {

// Below about 256 × 256 pixels a band saves less than its own parse costs.
constexpr long kPixelsPerBand = 65536;
constexpr int kMinRowsPerBand = 32;
constexpr int kMaxBands = 8;

SDL_Surface* Whole(const std::string& svg, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return nullptr;
  SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return surf;
}

}  // namespace

int SvgBandsFor(int w, int h) {
  static const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // The smallest limit wins: 512 × 512 gives 262144 / 65536 = 4 bands on four or more cores,
  // though its rows would allow 16. A result of 0 is raised to 1.
  const long byPixels = static_cast<long>(w) * h / kPixelsPerBand;
  return static_cast<int>(std::clamp<long>(std::min<long>({byPixels, h / kMinRowsPerBand, cores, kMaxBands}), 1, kMaxBands));
}

SDL_Surface* RasteriseSvg(const std::string& svg, int w, int h) {
  const int bands = SvgBandsFor(w, h);
  if (bands <= 1) return Whole(svg, w, h);
  std::vector<std::string> texts;
  for (int b = 0; b < bands; ++b) {
    // Neighbouring bands compute their shared edge alike, so no row is lost or doubled: 1000 rows
    // in 3 bands start at 0, 333 and 666.
    auto text = render::SvgBand(svg, w, h, h * b / bands, h * (b + 1) / bands);
    if (!text) return Whole(svg, w, h);
    texts.push_back(std::move(*text));
  }
  std::vector<std::future<SDL_Surface*>> rest;
  // The tasks hold a reference to texts, so it must be complete before the first starts and must
  // outlive them all.
  for (int b = 1; b < bands; ++b)
    rest.push_back(std::async(std::launch::async, [&texts, w, h, b, bands] {
      return Whole(texts[b], w, h * (b + 1) / bands - h * b / bands);
    }));
  std::vector<SDL_Surface*> parts{Whole(texts[0], w, h / bands)};
  for (auto& f : rest) parts.push_back(f.get());
  SDL_Surface* out = nullptr;
  bool made = true;
  // A null first part ends the checks at b = 0, before its format is read for the others.
  for (int b = 0; b < bands; ++b)
    made = made && parts[b] && parts[b]->w == w && parts[b]->h == h * (b + 1) / bands - h * b / bands &&
           parts[b]->format->format == parts[0]->format->format;
  if (made) out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, parts[0]->format->format);
  if (out) {
    for (int b = 0; b < bands; ++b) {
      const int top = h * b / bands;
      for (int y = 0; y < parts[b]->h; ++y)
        std::memcpy(static_cast<Uint8*>(out->pixels) + std::size_t(top + y) * out->pitch,
                    static_cast<const Uint8*>(parts[b]->pixels) + std::size_t(y) * parts[b]->pitch, std::size_t(w) * 4);
    }
  }
  for (SDL_Surface* p : parts)
    if (p) SDL_FreeSurface(p);
  return out ? out : Whole(svg, w, h);
}

}  // namespace sdl
