#pragma once
// A fast path for the software renderer drawing into a surface we own: pictures drawn 1:1 are
// copied row by row as runs, where fully opaque runs are plain copies, fully transparent runs are
// skipped, runs of one colour are fills and only the rest is blended pixel by pixel. Flat vector art and labels are mostly such runs, so
// this is several times faster than blending every pixel. Blending takes four pixels at a time
// where the processor has the instructions for it.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace sdl {

// What a copy multiplies the picture's colour and alpha by (255: unchanged).
struct SpanTint {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool colored() const { return r != 255 || g != 255 || b != 255; }
};

class SpanImage {
 public:
  // From any surface; kept as ARGB8888. Null when the surface cannot be converted.
  static std::shared_ptr<SpanImage> From(SDL_Surface* surface);
  // The part src of `from`, turned and mirrored: the copy's x runs along the source's y when
  // swapAxes, and a flip runs that source axis backwards (flipU the source's x, flipV its y).
  static std::shared_ptr<SpanImage> Turned(const SpanImage& from, const SDL_Rect& src, bool swapAxes, bool flipU,
                                           bool flipV);

  int width() const { return w_; }
  int height() const { return h_; }
  // Draws the part src of the image with its top-left at (x, y) of an ARGB8888 target, clipped
  // to it, with every colour scaled by the tint.
  void Draw(SDL_Surface* target, const SDL_Rect& src, int x, int y, SpanTint tint) const;
  // A surface over the pixels (no copy), valid while the image lives; free it with SDL_FreeSurface.
  SDL_Surface* View() const;
  // ARGB, not premultiplied, row after row.
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

 private:
  struct Run {
    std::uint16_t begin, end;  // [begin, end) within the row
    bool opaque;
    bool flat;  // every pixel the same: filled, or blended as one colour, without reading the picture
  };
  static constexpr int kFlatRunMin = 16;
  // Runs less than kMergeGap apart merge into one blended run, unless one is a fill or a copy of
  // kMergeMax pixels or more.
  static constexpr int kMergeGap = 8, kMergeMax = 16;
  static std::shared_ptr<SpanImage> FromPixels(int w, int h, std::vector<std::uint32_t> pixels);
  int w_ = 0, h_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::vector<Run> runs_;
  std::vector<std::uint32_t> rowStart_;  // index of each row's first run, plus one past the last
};

// Fills `rect` of an ARGB8888 target (clipped to it) with a colour blended over what is there.
void BlendFill(SDL_Surface* target, const SDL_Rect& rect, SpanTint color);

// Another blitter in place of this one's Draw and BlendFill, to measure the two in the game's own
// frame (bench/blit_bench). Each returns false for what it does not do; this one does that.
struct OtherBlitter {
  bool (*draw)(const SpanImage& image, SDL_Surface* target, const SDL_Rect& src, int x, int y, SpanTint tint);
  bool (*fill)(SDL_Surface* target, const SDL_Rect& rect, SpanTint color);
};
// Null: this one.
void UseOtherBlitter(const OtherBlitter* other);
// Sets n pixels to one value, with wide stores (which keep the target in the cache for the drawing
// that follows, where SDL's fill streams past it).
void FillPixels(std::uint32_t* dst, int n, std::uint32_t value);

}  // namespace sdl
