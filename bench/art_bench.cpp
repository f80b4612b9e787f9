// The shipped art at the phone's densities: every SVG rasterised at 1, 2 and 3 times its own size
// (the 540 × 960 reference view on a 540, 1080 and 1620 pixel wide screen) against decoding PNGs of
// the same pixels, and the bytes each takes in the packed archive. Tells whether art rasterised at
// build time into PNG per density is smaller or faster than the SVGs the game ships.
//   build/bench/art_bench
//   valgrind --tool=callgrind --toggle-collect='*RasteriseAll*' build/bench/art_bench --benchmark_filter=RasteriseSvg/1
// (and *DecodeAll* with DecodePng/1): the instructions of one side at a time.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/render/Sprite.h"
#include "platform/render/SvgGradients.h"

namespace {

struct Picture {
  std::string name, svg;
  engine::Vec2 size;
  std::map<int, std::string> png;  // by density
};

std::size_t Deflated(const std::string& bytes) {
  uLongf out = compressBound(static_cast<uLong>(bytes.size()));
  std::string buffer(out, '\0');
  compress2(reinterpret_cast<Bytef*>(buffer.data()), &out, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), 9);
  return out;
}

SDL_Surface* Rasterise(const Picture& p, int density) {
  const int w = std::max(1, static_cast<int>(std::ceil(p.size.x * density))),
            h = std::max(1, static_cast<int>(std::ceil(p.size.y * density)));
  return IMG_LoadSizedSVG_RW(SDL_RWFromConstMem(p.svg.data(), static_cast<int>(p.svg.size())), w, h);
}

std::string EncodePng(SDL_Surface* s) {
  std::string out(std::size_t(s->w) * s->h * 8 + 4096, '\0');  // more than any PNG of it
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  if (!rw || IMG_SavePNG_RW(s, rw, 0) != 0) out.clear();
  else out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
  if (rw) SDL_RWclose(rw);
  return out;
}

std::vector<Picture>& Art() {
  static std::vector<Picture> art = [] {
    std::vector<Picture> list;
    for (const char* folder : {"Sprites", "Sprites/Placeholder", "Sprites/Menu", "Sprites/UI", "Sprites/Tutorial",
                               "Sprites/Backgrounds", "Sprites/Ads", "Sprites/Avatars"})
      for (const std::string& file : engine::Assets::List(folder)) {
        if (file.size() < 4 || file.substr(file.size() - 4) != ".svg") continue;
        Picture p;
        p.name = std::string(folder) + "/" + file;
        p.svg = render::PortableGradients(engine::Assets::Read(p.name).value_or(""));
        std::string error;
        if (!render::ReadImageSize(p.svg, ".svg", p.size, error)) continue;
        list.push_back(std::move(p));
      }
    for (int density : {1, 2, 3}) {
      std::size_t svgBytes = 0, pngBytes = 0;
      for (Picture& p : list) {
        SDL_Surface* s = Rasterise(p, density);
        if (!s) continue;
        p.png[density] = EncodePng(s);
        SDL_FreeSurface(s);
        svgBytes += Deflated(p.svg);
        pngBytes += p.png[density].size();
      }
      std::fprintf(stderr, "density %d: %zu pictures, SVG %zu bytes deflated, PNG %zu bytes\n", density, list.size(),
                   svgBytes, pngBytes);
    }
    return list;
  }();
  return art;
}

__attribute__((noinline)) void RasteriseAll(int density) {
  for (const Picture& p : Art()) SDL_FreeSurface(Rasterise(p, density));
}

__attribute__((noinline)) void DecodeAll(int density) {
  for (const Picture& p : Art()) {
    const std::string& png = p.png.at(density);
    SDL_FreeSurface(IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1));
  }
}

void BM_RasteriseSvg(benchmark::State& state) {
  Art();
  for (auto _ : state) RasteriseAll(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_RasteriseSvg)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_DecodePng(benchmark::State& state) {
  Art();
  for (auto _ : state) DecodeAll(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_DecodePng)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
