// Checks a picture the real window took (the CI smoke test runs the game under Xvfb, then this).
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <set>

namespace {

TEST(WindowSmoke, PictureIsNotBlank) {
  const char* file = std::getenv("QUINCE_SMOKE_PNG");
  if (!file || !*file) GTEST_SKIP() << "QUINCE_SMOKE_PNG not set";
  SDL_Surface* loaded = IMG_Load(file);
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 540);
  EXPECT_EQ(s->h, 960);
  // A blank or single-colour frame has a handful of colours; the scene has many.
  std::set<Uint32> colours;
  for (int y = 0; y < s->h; y += 4)
    for (int x = 0; x < s->w; x += 4)
      colours.insert(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x]);
  SDL_FreeSurface(s);
  EXPECT_GT(colours.size(), 50u);
}

}  // namespace
