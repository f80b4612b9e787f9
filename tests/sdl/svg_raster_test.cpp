/*
 * Checks that a large SVG rasterised in horizontal bands matches the same SVG rasterised in one
 * go. The first test works on pixels: it draws each picture both ways at the same size and counts
 * the pixels that differ. The second works on text: it calls render::SvgBand directly and compares
 * the rewritten SVG for one band, or expects no result where the root cannot be cut.
 */
#include "platform/sdl/SvgRaster.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/render/SvgBand.h"

namespace {

// Binary mode keeps the file's bytes as they are. A file that cannot be opened gives an empty
// string, not an error.
std::string Shipped(const std::string& name) {
  std::ifstream in(std::string(QUINCE_SOURCE_DIR) + "/Resources/Sprites/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The reference picture, drawn by SDL_image without any cutting. The stream only borrows the
// string's bytes, which must outlive the call; the caller frees the surface.
SDL_Surface* InOnePiece(const std::string& svg, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);  // the loader leaves it open
  return surface;
}

// Pixels whose channels differ by more than `tolerance`.
long Differing(const SDL_Surface* a, const SDL_Surface* b, int tolerance) {
  // Both surfaces must have the same size and four bytes a pixel, since the loops take their
  // bounds from the first alone.
  long n = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w * 4; x += 4) {
      // Rows are stepped by each surface's own pitch, which may be wider than its pixels.
      const Uint8* p = static_cast<const Uint8*>(a->pixels) + y * a->pitch + x;
      const Uint8* q = static_cast<const Uint8*>(b->pixels) + y * b->pitch + x;
      for (int c = 0; c < 4; ++c)
        if (std::abs(p[c] - q[c]) > tolerance) {
          // Counted once however many of its channels differ.
          ++n;
          break;
        }
    }
  return n;
}

struct Picture {
  const char* what;
  std::string svg;
  int w, h;
};

// Shapes across every band's edge, a stroke, a curve, a gradient, a viewBox that does not start at 0.
const std::string kDrawn = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300" viewBox="-40 -30 200 150">
  <defs><linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#00f"/></linearGradient></defs>
  <rect x="-40" y="-30" width="200" height="150" fill="url(#g)"/>
  <circle cx="60" cy="45" r="50" fill="#ffffff" opacity="0.6" stroke="#000" stroke-width="3"/>
  <path d="M -30 100 C 20 -40, 90 160, 150 -20" fill="none" stroke="#0a0" stroke-width="7"/>
</svg>)svg";

TEST(SvgRaster, BandsGiveThePictureRasterisedInOnePiece) {
  const std::vector<Picture> pictures = {
      {"the map's background", Shipped("map_background_1.svg"), 540, 540},
      {"the map's background, phone size", Shipped("map_background_1.svg"), 1080, 1080},
      {"strokes, gradient, offset viewBox", kDrawn, 800, 600},
  };
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.what);
    // With a single band the comparison below would prove nothing about the seams.
    ASSERT_GT(sdl::SvgBandsFor(p.w, p.h), 1) << "large enough to be cut";
    SDL_Surface* banded = sdl::RasteriseSvg(p.svg, p.w, p.h);
    SDL_Surface* whole = InOnePiece(p.svg, p.w, p.h);
    ASSERT_NE(banded, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(banded->w, p.w);
    EXPECT_EQ(banded->h, p.h);
    // Differing compares raw bytes, so channel order has to agree for its count to mean anything.
    EXPECT_EQ(banded->format->format, whole->format->format);
    // Each band places the shapes through its own float transform: an edge pixel's coverage may
    // round differently, nothing more.
    EXPECT_EQ(Differing(banded, whole, 16), 0);
    // Differences above 1 are held under a thousandth of the pixels: for 800 by 600, fewer than
    // 480.
    EXPECT_LT(Differing(banded, whole, 1), p.w * p.h / 1000);
    SDL_FreeSurface(banded);
    SDL_FreeSurface(whole);
  }
}

TEST(SvgRaster, RootsThatCannotBeCutAreLeftWhole) {
  const struct {
    const char* what;
    const char* svg;
    // The last case sets 150, which makes the surface's aspect 3:2 while the picture is square.
    int width = 100;  // of the surface, 100 high
  } cases[] = {
      {"no root", "<rect width='4' height='4'/>"},
      {"a percentage size", R"(<svg width="50%" height="100" viewBox="0 0 100 100"/>)"},
      {"another aspect than the size", R"(<svg width="100" height="50" viewBox="0 0 100 100"/>)"},
      {"an aspect rule", R"(<svg width="100" height="100" viewBox="0 0 100 100" preserveAspectRatio="none"/>)"},
      {"an unclosed root", R"(<svg width="100" height="100)"},
      {"neither viewBox nor size", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)"},
      {"a surface wider than the picture", R"(<svg width="100" height="100"/>)", 150},
  };
  // Each case asks for rows 0 to 50 of a surface 100 high, so only the root or the surface's width
  // can be the cause of the refusal.
  for (const auto& c : cases) EXPECT_FALSE(render::SvgBand(c.svg, c.width, 100, 0, 50)) << c.what;
  // What is cut keeps the root's other attributes as written.
  const auto band = render::SvgBand(R"(<svg id='a"b' width="100px" height="100" viewBox="0 0 50 50"><g/></svg>)", 200, 200, 50, 150);
  ASSERT_TRUE(band);
  // The view box's 50 units cover 200 rows, 0.25 each, so rows 50 to 150 start at 12.5 and span 25
  // units. The height shrinks by the same half, 100 to 50. The double quote inside the
  // single-quoted id must not end the attribute.
  EXPECT_EQ(*band, R"(<svg id='a"b' width="100" height="50" viewBox="0 12.5 50 25"><g/></svg>)");
  // Plain shapes wholly outside the band are left out; one that a group moves, strokes or names stays.
  const auto top = render::SvgBand(R"(<svg width="100" height="100">)"
                                   R"(<circle cx="50" cy="90" r="5"/><ellipse cx="5" cy="40" rx="9" ry="12"/>)"
                                   R"(<rect y="55" width="9" height="9" stroke="#000" stroke-width="20"/>)"
                                   R"x(<g transform="translate(0,-80)"><circle cx="50" cy="90" r="5"/></g>)x"
                                   R"(<g stroke="#000"><rect y="52" width="9" height="9"/></g>)"
                                   R"(<defs><rect id="r" y="70" width="9" height="9"/></defs></svg>)",
                                   100, 100, 0, 50);
  ASSERT_TRUE(top);
  // The band covers y 0 to 50. The first circle spans 85 to 95 and is dropped; the ellipse spans
  // 28 to 52 and crosses the edge. The stroked rect starts at 55, but half its stroke of 20
  // reaches up to 45. The translated group brings its circle to between 5 and 15. The last two
  // rects lie below the band by their own numbers, yet stay because of the group's stroke and the
  // id. With no view box in the source, one is made from the size.
  EXPECT_EQ(*top, R"(<svg width="100" height="50" viewBox="0 0 100 50">)"
                  R"(<ellipse cx="5" cy="40" rx="9" ry="12"/>)"
                  R"(<rect y="55" width="9" height="9" stroke="#000" stroke-width="20"/>)"
                  R"x(<g transform="translate(0,-80)"><circle cx="50" cy="90" r="5"/></g>)x"
                  R"(<g stroke="#000"><rect y="52" width="9" height="9"/></g>)"
                  R"(<defs><rect id="r" y="70" width="9" height="9"/></defs></svg>)");
}

}  // namespace
