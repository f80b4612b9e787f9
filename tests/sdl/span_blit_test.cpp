// The software fast path's arithmetic: tinted pictures and plain-colour shades blended over the
// target as the usual "over" formula says, at every run length (eight and four pixels at a time and
// the rest).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/sdl/SpanBlit.h"

namespace {

std::uint32_t Channel(std::uint32_t px, int shift) { return (px >> shift) & 0xFFu; }

// The over formula in floating point: colour times tint (SDL's modulation rounds down), alpha times
// the tint's alpha.
double Over(std::uint32_t s, std::uint32_t d, int shift, int tint, int alphaTint) {
  const double a = std::round(Channel(s, 24) * alphaTint / 255.0) / 255.0;
  const double sc = std::floor(Channel(s, shift) * tint / 255.0);
  return sc * a + Channel(d, shift) * (1 - a);
}

struct Target {
  std::vector<std::uint32_t> px;
  SDL_Surface* surface;
  explicit Target(int w) : px(static_cast<std::size_t>(w), 0xFF000000u) {
    for (int i = 0; i < w; ++i) px[static_cast<std::size_t>(i)] = 0xFF000000u | (0x10305070u + 0x0B0D0305u * i) % 0x1000000u;
    surface = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, 1, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  }
  ~Target() { SDL_FreeSurface(surface); }
};

TEST(SpanBlit, TintedPicturesBlendAsTheOverFormulaAtEveryLength) {
  const sdl::SpanTint tints[] = {{255, 255, 255, 255}, {200, 100, 50, 255}, {255, 255, 255, 128}, {30, 220, 140, 77}};
  // Runs of see-through pixels long and short, between opaque and empty ones.
  const std::uint32_t alphas[] = {1, 128, 254, 40, 90, 200, 7, 33, 99, 180, 255, 255, 0, 128, 60, 254};
  std::vector<std::vector<std::uint32_t>> rows;
  for (int w : {1, 3, 4, 5, 8, 13, 29}) {
    std::vector<std::uint32_t> src(static_cast<std::size_t>(w));
    for (int i = 0; i < w; ++i)
      src[static_cast<std::size_t>(i)] = alphas[i % 16] << 24 | (0x00A0C0E0u + 0x00130B07u * i) % 0x1000000u;
    rows.push_back(src);
  }
  // Stretches of one colour (filled rather than blended pixel by pixel), see-through and opaque,
  // beside short runs and gaps that merge with them or stay apart.
  const std::pair<int, std::uint32_t> pieces[] = {{20, 0x80336699u}, {3, 0xFF102030u}, {2, 0},         {5, 0x40FFEEDDu},
                                                  {17, 0xFFC08040u}, {9, 0},           {1, 0x01020304u}, {31, 0xE6343E82u},
                                                  {16, 0xFF000000u}};
  std::vector<std::uint32_t> flat;
  for (const auto& [n, px] : pieces) flat.insert(flat.end(), static_cast<std::size_t>(n), px);
  rows.push_back(flat);
  for (const std::vector<std::uint32_t>& src : rows) {
    const int w = static_cast<int>(src.size());
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(src.data()), w, 1, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    auto image = sdl::SpanImage::From(picture);
    SDL_FreeSurface(picture);
    ASSERT_TRUE(image);
    for (const sdl::SpanTint& t : tints) {
      Target target(w);
      const std::vector<std::uint32_t> before = target.px;
      image->Draw(target.surface, SDL_Rect{0, 0, w, 1}, 0, 0, t);
      for (int i = 0; i < w; ++i) {
        const std::uint32_t s = src[static_cast<std::size_t>(i)], d = before[static_cast<std::size_t>(i)];
        const std::uint32_t out = target.px[static_cast<std::size_t>(i)];
        const int tintOf[3] = {t.b, t.g, t.r};
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(Channel(out, 8 * k), Over(s, d, 8 * k, tintOf[k], t.a), 1.0)
              << "width " << w << " pixel " << i << " channel " << k << " tint " << int(t.r) << "," << int(t.a);
      }
    }
  }
}

TEST(SpanBlit, ShadesBlendOverWhatIsThere) {
  for (const sdl::SpanTint& shade : {sdl::SpanTint{5, 5, 20, 140}, sdl::SpanTint{250, 0, 120, 255}}) {
    Target target(23);
    const std::vector<std::uint32_t> before = target.px;
    sdl::BlendFill(target.surface, SDL_Rect{1, 0, 21, 1}, shade);
    EXPECT_EQ(target.px[0], before[0]);  // outside the rectangle
    EXPECT_EQ(target.px[22], before[22]);
    const std::uint32_t solid = 0xFF000000u | std::uint32_t(shade.r) << 16 | std::uint32_t(shade.g) << 8 | shade.b;
    for (int i = 1; i < 22; ++i)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(Channel(target.px[static_cast<std::size_t>(i)], 8 * k), Over(solid, before[static_cast<std::size_t>(i)], 8 * k, 255, shade.a), 1.0)
            << "pixel " << i << " channel " << k;
  }
}

}  // namespace

namespace {

// Every pixel of a long run comes out as that pixel drawn alone: the wide loops (sixteen, eight
// and four pixels at a time) and the masked or scalar rest give the same bytes.
TEST(SpanBlit, LongRunsGiveThePixelsOfSinglePixels) {
  const sdl::SpanTint tints[] = {{255, 255, 255, 255}, {200, 100, 50, 255}, {255, 255, 255, 128}, {30, 220, 140, 77}};
  constexpr int w = 45;
  std::vector<std::uint32_t> src(w);
  for (int i = 0; i < w; ++i) src[i] = (0x11u + 37u * i) % 256u << 24 | (0x00A0C0E0u + 0x00130B07u * i) % 0x1000000u;
  // A stretch of one opaque colour (filled) and one of one see-through colour (blended as one).
  for (int i = 0; i < 18; ++i) src[i] = 0xFF406080u;
  for (int i = 20; i < 40; ++i) src[i] = 0x9A102030u;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(src.data(), w, 1, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  auto image = sdl::SpanImage::From(picture);
  SDL_FreeSurface(picture);
  ASSERT_TRUE(image);
  for (const sdl::SpanTint& t : tints) {
    for (int n : {w, 17, 16, 9, 8}) {
      Target whole(n), single(n);
      image->Draw(whole.surface, SDL_Rect{0, 0, n, 1}, 0, 0, t);
      for (int i = 0; i < n; ++i) image->Draw(single.surface, SDL_Rect{i, 0, 1, 1}, i, 0, t);
      EXPECT_EQ(whole.px, single.px) << "picture, width " << n << " tint " << int(t.r) << "," << int(t.a);
      Target shaded(n), shadedOne(n);
      sdl::BlendFill(shaded.surface, SDL_Rect{0, 0, n, 1}, t);
      for (int i = 0; i < n; ++i) sdl::BlendFill(shadedOne.surface, SDL_Rect{i, 0, 1, 1}, t);
      EXPECT_EQ(shaded.px, shadedOne.px) << "fill, width " << n << " colour " << int(t.r) << "," << int(t.a);
    }
  }
}

}  // namespace
