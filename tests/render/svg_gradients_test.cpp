// Gradients in the shape's own units reach the rasteriser as percentages.
#include <gtest/gtest.h>

#include "platform/render/SvgGradients.h"

namespace {

// Feeds SVG text to PortableGradients and compares the whole result, so any unwanted edit shows.
// The first test takes single tags, the second a complete document and a cut-off one.
TEST(PortableGradients, FractionsInShapeUnitsBecomePercentages) {
  // A fraction is multiplied by 100: cx="0.35" becomes 35%. With userSpaceOnUse the numbers are
  // coordinates, not fractions, so cx="36" has to stay.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(<linearGradient id="a" x1="0" y1="0" x2="0" y2="1">)", R"(<linearGradient id="a" x1="0%" y1="0%" x2="0%" y2="100%">)"},
      {R"(<radialGradient id="b" cx="0.35" cy="0.3" r="0.8">)", R"(<radialGradient id="b" cx="35%" cy="30%" r="80%">)"},
      // Already percentages, or in user space: as they were.
      {R"(<linearGradient id="c" x1="0%" x2="100%">)", R"(<linearGradient id="c" x1="0%" x2="100%">)"},
      {R"(<radialGradient gradientUnits="userSpaceOnUse" cx="36" cy="28" r="78">)",
       R"(<radialGradient gradientUnits="userSpaceOnUse" cx="36" cy="28" r="78">)"},
      // Only gradient tags change.
      {R"(<rect x1="0" width="1"/><stop offset="1" stop-color="#fff"/>)", R"(<rect x1="0" width="1"/><stop offset="1" stop-color="#fff"/>)"},
  };
  for (const Case& c : cases) EXPECT_EQ(render::PortableGradients(c.in), c.out) << c.in;
}

// Only y2 changes here: the viewBox, the reference to the gradient and even the stop's offset
// inside it are kept.
TEST(PortableGradients, KeepsTheRestOfTheFile) {
  const std::string svg =
      "<svg viewBox=\"0 0 10 10\"><defs><linearGradient id=\"g\" y2=\"1\"><stop offset=\"0\"/></linearGradient>"
      "</defs><rect fill=\"url(#g)\"/></svg>";
  EXPECT_EQ(render::PortableGradients(svg),
            "<svg viewBox=\"0 0 10 10\"><defs><linearGradient id=\"g\" y2=\"100%\"><stop offset=\"0\"/></linearGradient>"
            "</defs><rect fill=\"url(#g)\"/></svg>");
  // A tag that never closes comes back unchanged.
  EXPECT_EQ(render::PortableGradients("<linearGradient x1=\"1"), "<linearGradient x1=\"1");
}

}  // namespace
