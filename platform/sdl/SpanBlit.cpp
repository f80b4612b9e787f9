#include "platform/sdl/SpanBlit.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace sdl {
namespace {

// One pixel of `s` over `d`: its colour times the tint (x / 255 rounded down, as SDL's colour
// modulation), its alpha times the tint's alpha (rounded), blended per channel as
// (s·a + d·(255 − a) + 128) / 255 with x / 255 as (x + x / 256) / 256. The source counts as opaque
// in the alpha channel, which gives the usual "over" alpha. Two channels share a multiply.
inline std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d, SpanTint t) {
  std::uint32_t a = s >> 24;
  if (t.a != 255) a = (a * t.a + 127) / 255;
  if (t.colored())
    s = (((s >> 16) & 0xFFu) * t.r / 255) << 16 | (((s >> 8) & 0xFFu) * t.g / 255) << 8 | (s & 0xFFu) * t.b / 255;
  // The source's own alpha is already held in a, and the tinting above drops the top byte. With
  // 255 here the alpha channel blends like a colour, and an opaque target stays opaque.
  s |= 0xFF000000u;
  const std::uint32_t na = 255 - a;
  // A channel's sum is at most 255 · 255 + 128 = 65153, so it fits its 16 bits and never carries
  // into the other one. Example: 200 over 100 at a = 128 gives 25600 + 12700 + 128 = 38428, then
  // (38428 + 150) >> 8 = 150.
  std::uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * na + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t ag = ((s >> 8) & 0xFF00FFu) * a + ((d >> 8) & 0xFF00FFu) * na + 0x800080u;
  // Alpha and green already sit in the high byte of each half, where the result wants them, so
  // there is no shift down as for red and blue.
  ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

#if defined(__SSE2__)
// x / 255 rounded down for 16-bit lanes.
inline __m128i Div255(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7); }

// (x + x / 256) / 256 for 16-bit lanes, the rounding of BlendPixel, as x · 257 / 65536 (the same
// for every x: x + x / 256 rounded down never crosses a multiple of 256 that x · 257 / 256 does not).
inline __m128i Shift255(__m128i x) { return _mm_mulhi_epu16(x, _mm_set1_epi16(257)); }
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUINCE_SPAN_AVX2 1
// Eight pixels at a time where the processor has AVX2 (checked once, at load): the same arithmetic
// as the SSE2 loop, lane by lane. A run of eight or more ends with a group that overlaps the one
// before (masked stores are slow on some processors); they return how many pixels they did (0 for
// a shorter run, left to the loops below). The tint's cases are separate loops, so no test is left
// inside them.
const bool kHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
bool HasAvx2() { return kHasAvx2; }

// Multiplies by 32897 / 2^23, just above 1 / 255, which is exact for 16-bit values: 254 gives 0
// and 255 gives 1.
__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
}

__attribute__((target("avx2"))) inline __m256i Shift255x16(__m256i x) {
  return _mm256_mulhi_epu16(x, _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) inline __m256i Load8(const std::uint32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"))) inline void Store8(std::uint32_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

struct BlendConsts8 {
  __m256i zero, c255, c128, c127, alphaMod, opaqueAlpha, tint;
};

template <bool kAlphaMod, bool kColored>
__attribute__((target("avx2"))) inline __m256i Blend8(__m256i s, __m256i d, const BlendConsts8& k) {
  const __m256i a32 = _mm256_srli_epi32(s, 24);
  __m256i a = _mm256_or_si256(a32, _mm256_slli_epi32(a32, 16));
  if constexpr (kAlphaMod) a = Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(a, k.alphaMod), k.c127));
  s = _mm256_or_si256(s, k.opaqueAlpha);
  __m256i slo = _mm256_unpacklo_epi8(s, k.zero), shi = _mm256_unpackhi_epi8(s, k.zero);
  if constexpr (kColored) slo = Div255x16(_mm256_mullo_epi16(slo, k.tint)), shi = Div255x16(_mm256_mullo_epi16(shi, k.tint));
  const __m256i alo = _mm256_unpacklo_epi32(a, a), ahi = _mm256_unpackhi_epi32(a, a);
  const __m256i dlo = _mm256_unpacklo_epi8(d, k.zero), dhi = _mm256_unpackhi_epi8(d, k.zero);
  const __m256i lo = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(slo, alo), _mm256_mullo_epi16(dlo, _mm256_sub_epi16(k.c255, alo))), k.c128);
  const __m256i hi = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(shi, ahi), _mm256_mullo_epi16(dhi, _mm256_sub_epi16(k.c255, ahi))), k.c128);
  return _mm256_packus_epi16(Shift255x16(lo), Shift255x16(hi));
}

template <bool kAlphaMod, bool kColored>
__attribute__((target("avx2"))) void BlendRunAvx2Of(std::uint32_t* dst, const std::uint32_t* src, int n,
                                                    const BlendConsts8& k) {
  // The last group, made from the target as it is now, is stored after the others over the ones
  // it shares with them.
  const __m256i last = Blend8<kAlphaMod, kColored>(Load8(src + n - 8), Load8(dst + n - 8), k);
  for (int i = 0; i + 8 < n; i += 8) Store8(dst + i, Blend8<kAlphaMod, kColored>(Load8(src + i), Load8(dst + i), k));
  Store8(dst + n - 8, last);
}

__attribute__((target("avx2"))) int BlendRunAvx2(std::uint32_t* dst, const std::uint32_t* src, int n, SpanTint t) {
  const BlendConsts8 k{_mm256_setzero_si256(),
                       _mm256_set1_epi16(255),
                       _mm256_set1_epi16(128),
                       _mm256_set1_epi16(127),
                       _mm256_set1_epi16(t.a),
                       _mm256_set1_epi32(static_cast<int>(0xFF000000u)),
                       _mm256_set_epi16(255, t.r, t.g, t.b, 255, t.r, t.g, t.b, 255, t.r, t.g, t.b, 255, t.r, t.g, t.b)};
  if (n < 8) return 0;
  const bool alphaMod = t.a != 255, colored = t.colored();
  if (alphaMod && colored) BlendRunAvx2Of<true, true>(dst, src, n, k);
  else if (alphaMod) BlendRunAvx2Of<true, false>(dst, src, n, k);
  else if (colored) BlendRunAvx2Of<false, true>(dst, src, n, k);
  else BlendRunAvx2Of<false, false>(dst, src, n, k);
  return n;
}

__attribute__((target("avx2"))) inline __m256i BlendConst8(__m256i d, __m256i inv, __m256i add) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inv), add);
  const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inv), add);
  return _mm256_packus_epi16(Shift255x16(lo), Shift255x16(hi));
}

__attribute__((target("avx2"))) int BlendFillAvx2(std::uint32_t* dst, int n, const std::uint32_t share[4],
                                                  std::uint32_t inverse) {
  const __m256i inv = _mm256_set1_epi16(static_cast<short>(inverse));
  const short s0 = short(share[0]), s1 = short(share[1]), s2 = short(share[2]), s3 = short(share[3]);
  const __m256i add = _mm256_set_epi16(s3, s2, s1, s0, s3, s2, s1, s0, s3, s2, s1, s0, s3, s2, s1, s0);
  if (n < 8) return 0;
  const __m256i last = BlendConst8(Load8(dst + n - 8), inv, add);  // as in BlendRunAvx2Of
  int i = 0;
  // Two groups an iteration: a shade over the whole screen is millions of pixels.
  for (; i + 16 < n; i += 16) {
    const __m256i a = Load8(dst + i), b = Load8(dst + i + 8);
    Store8(dst + i, BlendConst8(a, inv, add));
    Store8(dst + i + 8, BlendConst8(b, inv, add));
  }
  if (i + 8 < n) Store8(dst + i, BlendConst8(Load8(dst + i), inv, add));
  Store8(dst + n - 8, last);
  return n;
}

__attribute__((target("avx2"))) int FillPixelsAvx2(std::uint32_t* dst, int n, std::uint32_t value) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
  if (n < 8) return 0;
  int i = 0;
  for (; i + 16 < n; i += 16) Store8(dst + i, v), Store8(dst + i + 8, v);
  if (i + 8 < n) Store8(dst + i, v);
  Store8(dst + n - 8, v);
  return n;
}
#endif

// Blends n pixels of src over dst, four at a time where SSE2 is there: the same arithmetic as BlendPixel.
void BlendRun(std::uint32_t* dst, const std::uint32_t* src, int n, SpanTint t) {
  int i = 0;
#if defined(QUINCE_SPAN_AVX2)
  // This comes back as n, so the loops below run only where AVX2 is absent.
  if (HasAvx2()) i = BlendRunAvx2(dst, src, n, t);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
  const __m128i c127 = _mm_set1_epi16(127), alphaMod = _mm_set1_epi16(t.a);
  const __m128i opaqueAlpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i tint = _mm_set_epi16(255, t.r, t.g, t.b, 255, t.r, t.g, t.b);
  const bool colored = t.colored();
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i a32 = _mm_srli_epi32(s, 24);
    __m128i a = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));  // each pixel's alpha in both its halves
    if (t.a != 255) a = Div255(_mm_add_epi16(_mm_mullo_epi16(a, alphaMod), c127));
    s = _mm_or_si128(s, opaqueAlpha);
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    if (colored) slo = Div255(_mm_mullo_epi16(slo, tint)), shi = Div255(_mm_mullo_epi16(shi, tint));
    const __m128i alo = _mm_unpacklo_epi32(a, a), ahi = _mm_unpackhi_epi32(a, a);
    const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    const __m128i lo = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(slo, alo), _mm_mullo_epi16(dlo, _mm_sub_epi16(c255, alo))), c128);
    const __m128i hi = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(shi, ahi), _mm_mullo_epi16(dhi, _mm_sub_epi16(c255, ahi))), c128);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(Shift255(lo), Shift255(hi)));
  }
#endif
  // Takes the pixels left over from the groups of four, or the whole run where there is no SSE2.
  for (; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i], t);
}

// Declared ahead because SpanImage::Draw needs it; the definition is in the second unnamed
// namespace below, which is the same namespace within one source file.
void BlendConst(std::uint32_t* dst, int n, std::uint32_t rgb, std::uint32_t a);

// Opaque pixels times a colour: alpha stays opaque.
void TintRun(std::uint32_t* dst, const std::uint32_t* src, int n, SpanTint t) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t s = src[i];
    dst[i] = 0xFF000000u | (((s >> 16) & 0xFFu) * t.r / 255) << 16 | (((s >> 8) & 0xFFu) * t.g / 255) << 8 |
             (s & 0xFFu) * t.b / 255;
  }
}

}  // namespace

// Takes the pixels row by row without padding; there must be at least w · h of them. Returns null
// for an empty size or a width over 65535, since a run's begin and end are kept in 16 bits.
std::shared_ptr<SpanImage> SpanImage::FromPixels(int w, int h, std::vector<std::uint32_t> pixels) {
  if (w <= 0 || h <= 0 || w > 65535) return nullptr;
  auto img = std::make_shared<SpanImage>();
  img->w_ = w;
  img->h_ = h;
  img->pixels_ = std::move(pixels);
  img->rowStart_.reserve(std::size_t(h) + 1);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = &img->pixels_[std::size_t(y) * w];
    // Runs are merged only with runs from this index on; without it, a row's first run could be
    // joined to the last one of the row above.
    const std::size_t rowFirst = img->runs_.size();
    img->rowStart_.push_back(static_cast<std::uint32_t>(rowFirst));
    // Short runs close together are blended as one, gaps and short opaque parts included: blending
    // gives an opaque pixel's colour and leaves a transparent one's target as it was, so the
    // picture is the same and a glyph's or an edge's many small runs cost one call.
    auto add = [&](std::uint16_t b, std::uint16_t e, bool opaque, bool flat) {
      // Translucent runs qualify at any length, opaque ones only when short, because a long opaque
      // run is cheaper copied than blended. Flat runs stay apart, as Draw reads a single pixel for
      // the whole run.
      const auto shortish = [](const Run& r) { return !r.flat && (!r.opaque || r.end - r.begin < kMergeMax); };
      const Run run{b, e, opaque, flat};
      if (img->runs_.size() > rowFirst) {
        Run& last = img->runs_.back();
        if (shortish(last) && shortish(run) && b - last.end < kMergeGap) {
          // The merged run counts as not opaque, even if parts of it are, so Draw blends it and
          // never copies its transparent gaps over the target.
          last = Run{last.begin, e, false, false};
          return;
        }
      }
      img->runs_.push_back(run);
    };
    int x = 0;
    while (x < w) {
      const std::uint32_t a = row[x] >> 24;
      if (a == 0) {
        ++x;
        continue;
      }
      // A stretch is either wholly opaque or wholly translucent (alpha 1 to 254), and it ends
      // where that changes or at a transparent pixel.
      const bool opaque = a == 255;
      const int start = x;
      while (x < w) {
        const std::uint32_t b = row[x] >> 24;
        if (b == 0 || (b == 255) != opaque) break;
        ++x;
      }
      // Stretches of one colour (flat art, a gradient's row) become runs of their own.
      int from = start;
      // Here from marks the first pixel not yet put in a run. If columns 5 to 16 of a stretch 0 to
      // 19 share one colour and 12 reaches kFlatRunMin, the runs are 0–5, a flat 5–17, and 17–20
      // from the line after the loop (ends exclusive).
      for (int i = start; i < x;) {
        int j = i + 1;
        while (j < x && row[j] == row[i]) ++j;
        if (j - i >= kFlatRunMin) {
          if (from < i) add(std::uint16_t(from), std::uint16_t(i), opaque, false);
          add(std::uint16_t(i), std::uint16_t(j), opaque, true);
          from = j;
        }
        i = j;
      }
      if (from < x) add(std::uint16_t(from), std::uint16_t(x), opaque, false);
    }
  }
  // One entry beyond the last row, so that row y always spans rowStart_[y] to rowStart_[y + 1]; a
  // fully transparent row has the two equal.
  img->rowStart_.push_back(static_cast<std::uint32_t>(img->runs_.size()));
  return img;
}

std::shared_ptr<SpanImage> SpanImage::From(SDL_Surface* surface) {
  if (!surface || surface->w > 65535) return nullptr;
  // ARGB or RGBA (the rasteriser's) read straight into the pixels: a converted copy of a large
  // picture (a background) is megabytes more at the moment a screen's pictures are made.
  const Uint32 format = surface->format->format;
  if ((format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888) && !SDL_MUSTLOCK(surface)) {
    std::vector<std::uint32_t> pixels(std::size_t(surface->w) * surface->h);
    for (int y = 0; y < surface->h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
      std::uint32_t* out = &pixels[std::size_t(y) * surface->w];
      if (format == SDL_PIXELFORMAT_ARGB8888) {
        std::memcpy(out, row, std::size_t(surface->w) * 4);
      } else {
        for (int x = 0; x < surface->w; ++x) {
          const std::uint32_t p = row[x];
          out[x] = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
        }
      }
    }
    return FromPixels(surface->w, surface->h, std::move(pixels));
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return nullptr;
  std::vector<std::uint32_t> pixels(std::size_t(argb->w) * argb->h);
  for (int y = 0; y < argb->h; ++y)
    std::memcpy(&pixels[std::size_t(y) * argb->w], static_cast<const Uint8*>(argb->pixels) + y * argb->pitch,
                std::size_t(argb->w) * 4);
  auto img = FromPixels(argb->w, argb->h, std::move(pixels));
  SDL_FreeSurface(argb);
  return img;
}

// Copies a part of an image, mirrored or turned. The rectangle must lie wholly inside the image,
// otherwise the result is null; it is not clipped as in Draw. The runs follow rows, so they are
// built anew by FromPixels.
std::shared_ptr<SpanImage> SpanImage::Turned(const SpanImage& from, const SDL_Rect& src, bool swapAxes, bool flipU,
                                             bool flipV) {
  if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > from.w_ || src.y + src.h > from.h_)
    return nullptr;
  const int w = swapAxes ? src.h : src.w, h = swapAxes ? src.w : src.h;
  std::vector<std::uint32_t> pixels(std::size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // u and v are offsets within src, along its width and height. With swapAxes and flipV, a 3 ×
      // 2 part becomes 2 × 3, and the target's (0, 0) reads source offset (0, 1), the bottom left
      // corner: a quarter turn clockwise.
      const int u = swapAxes ? y : x, v = swapAxes ? x : y;
      const int sx = src.x + (flipU ? src.w - 1 - u : u), sy = src.y + (flipV ? src.h - 1 - v : v);
      pixels[std::size_t(y) * w + x] = from.pixels_[std::size_t(sy) * from.w_ + sx];
    }
  return FromPixels(w, h, std::move(pixels));
}

// The surface borrows pixels_ without copying, so the image must outlive it. Freeing the surface
// leaves the pixels alone. Don't write through it: the runs would no longer match the pixels.
SDL_Surface* SpanImage::View() const {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels_.data()), w_, h_, 32, w_ * 4,
                                            SDL_PIXELFORMAT_ARGB8888);
}

namespace {
const OtherBlitter* g_other = nullptr;
}

void UseOtherBlitter(const OtherBlitter* other) { g_other = other; }

void SpanImage::Draw(SDL_Surface* target, const SDL_Rect& src0, int x, int y, SpanTint tint) const {
  if (tint.a == 0) return;
  if (g_other && g_other->draw(*this, target, src0, x, y, tint)) return;
  SDL_Rect src = src0;
  // Clip the source to the image, then the placement to the target.
  if (src.x < 0) x -= src.x, src.w += src.x, src.x = 0;
  if (src.y < 0) y -= src.y, src.h += src.y, src.y = 0;
  src.w = std::min(src.w, w_ - src.x);
  src.h = std::min(src.h, h_ - src.y);
  if (x < 0) src.x -= x, src.w += x, x = 0;
  if (y < 0) src.y -= y, src.h += y, y = 0;
  src.w = std::min(src.w, target->w - x);
  src.h = std::min(src.h, target->h - y);
  if (src.w <= 0 || src.h <= 0) return;
  const int x0 = src.x, x1 = src.x + src.w;
  const bool plain = tint.a == 255 && !tint.colored();
  for (int row = 0; row < src.h; ++row) {
    const int sy = src.y + row;
    auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(target->pixels) + (y + row) * target->pitch) + x - x0;
    const std::uint32_t* px = &pixels_[std::size_t(sy) * w_];
    for (std::uint32_t r = rowStart_[sy]; r < rowStart_[sy + 1]; ++r) {
      const Run run = runs_[r];
      const int b = std::max<int>(run.begin, x0), e = std::min<int>(run.end, x1);
      if (b >= e) continue;
      if (run.flat) {
        const std::uint32_t s = px[run.begin];
        std::uint32_t a = s >> 24, rgb = s & 0xFFFFFFu;
        if (tint.a != 255) a = (a * tint.a + 127) / 255;
        if (tint.colored())
          rgb = (((s >> 16) & 0xFFu) * tint.r / 255) << 16 | (((s >> 8) & 0xFFu) * tint.g / 255) << 8 |
                (s & 0xFFu) * tint.b / 255;
        BlendConst(dst + b, e - b, rgb, a);
      } else if (run.opaque && plain) std::memcpy(dst + b, px + b, std::size_t(e - b) * 4);
      else if (run.opaque && tint.a == 255) TintRun(dst + b, px + b, e - b, tint);
      else BlendRun(dst + b, px + b, e - b, tint);
    }
  }
}

void FillPixels(std::uint32_t* dst, int n, std::uint32_t value) {
  int i = 0;
#if defined(QUINCE_SPAN_AVX2)
  if (HasAvx2()) i = FillPixelsAvx2(dst, n, value);
#endif
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
#endif
  for (; i < n; ++i) dst[i] = value;
}

namespace {
// n pixels of one colour (share: each channel's c·a + 128, blue first; inverse: 255 − a) over dst.
void BlendConstRow(std::uint32_t* dst, int n, const std::uint32_t share[4], std::uint32_t na) {
  int i = 0;
#if defined(QUINCE_SPAN_AVX2)
  if (HasAvx2()) i = BlendFillAvx2(dst, n, share, na);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), inverse = _mm_set1_epi16(static_cast<short>(na));
  const __m128i add = _mm_set_epi16(short(share[3]), short(share[2]), short(share[1]), short(share[0]),
                                    short(share[3]), short(share[2]), short(share[1]), short(share[0]));
  for (; i + 4 <= n; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse), add);
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse), add);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(Shift255(lo), Shift255(hi)));
  }
#endif
  for (; i < n; ++i) {
    const std::uint32_t d = dst[i];
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
      std::uint32_t x = ((d >> (8 * k)) & 0xFFu) * na + share[k];
      // x is at most 65153, so the quotient is at most 255 and cannot spill into the next channel.
      out |= ((x + (x >> 8)) >> 8) << (8 * k);
    }
    dst[i] = out;
  }
}

// n pixels of the colour rgb (opaque in its alpha byte) at alpha a over dst.
void BlendConst(std::uint32_t* dst, int n, std::uint32_t rgb, std::uint32_t a) {
  // Both shortcuts give what the blend would: at alpha 0 the target is unchanged, at 255 it
  // becomes the colour.
  if (a == 0) return;
  if (a == 255) return FillPixels(dst, n, 0xFF000000u | rgb);
  // For rgb 0xFF8000 at a = 128 the shares are 128, 16512, 32768 and 32768, with 127 for the
  // target. Over opaque black this gives blue 0, green 64, red 128 and alpha 255.
  const std::uint32_t share[4] = {(rgb & 0xFFu) * a + 128, ((rgb >> 8) & 0xFFu) * a + 128,
                                  ((rgb >> 16) & 0xFFu) * a + 128, 255 * a + 128};
  BlendConstRow(dst, n, share, 255 - a);
}
}  // namespace

void BlendFill(SDL_Surface* target, const SDL_Rect& rect, SpanTint c) {
  if (g_other && g_other->fill(target, rect, c)) return;
  SDL_Rect r = rect;
  if (r.x < 0) r.w += r.x, r.x = 0;
  if (r.y < 0) r.h += r.y, r.y = 0;
  r.w = std::min(r.w, target->w - r.x);
  r.h = std::min(r.h, target->h - r.y);
  if (r.w <= 0 || r.h <= 0 || c.a == 0) return;
  const std::uint32_t rgb = std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
  for (int row = 0; row < r.h; ++row)
    BlendConst(reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(target->pixels) + (r.y + row) * target->pitch) + r.x,
               r.w, rgb, c.a);
}

}  // namespace sdl
