#pragma once
// A fast path for the software renderer drawing into a surface we own: pictures drawn 1:1 are
// copied row by row as runs, where fully opaque runs are plain copies, fully transparent runs are
// skipped and only the edges are blended. Flat vector art and labels are mostly such runs, so
// this is several times faster than blending every pixel.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace sdl {

class SpanImage {
 public:
  // From any surface; kept as ARGB8888. Null when the surface cannot be converted.
  static std::shared_ptr<SpanImage> From(SDL_Surface* surface);

  int width() const { return w_; }
  int height() const { return h_; }
  // Draws the part src of the image with its top-left at (x, y) of an ARGB8888 target,
  // clipped to it, with every alpha scaled by alphaMod.
  void Draw(SDL_Surface* target, const SDL_Rect& src, int x, int y, std::uint8_t alphaMod) const;
  // A surface over the pixels (no copy), valid while the image lives; free it with SDL_FreeSurface.
  SDL_Surface* View() const;

 private:
  struct Run {
    std::uint16_t begin, end;  // [begin, end) within the row
    bool opaque;
  };
  int w_ = 0, h_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::vector<Run> runs_;
  std::vector<std::uint32_t> rowStart_;  // index of each row's first run, plus one past the last
};

}  // namespace sdl
