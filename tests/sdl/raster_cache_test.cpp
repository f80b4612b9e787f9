/*
 * Keeps drawn pictures on disk and finds them again by their source text and size, then damages
 * the stored files to see that they are refused. Each test points the engine's data folder at a
 * temporary one, stores a generated surface with Keep and asks for it with Find, which gives a
 * surface the caller must free, or null. A cut-off file or one with another pixel format counts as
 * missing, so a caller can simply draw the picture and keep it again.
 */
#include "platform/sdl/RasterCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/engine/Paths.h"

namespace {
namespace fs = std::filesystem;

class RasterCacheTest : public ::testing::Test {
 protected:
  // The data folder is a global setting, so the old one is remembered before it is replaced and
  // put back afterwards.
  void SetUp() override {
    previous = engine::Paths::DataDir();
    engine::Paths::SetDataDir(dir);
  }
  void TearDown() override {
    engine::Paths::SetDataDir(previous);
    fs::remove_all(dir);
  }
  // Makes a surface whose pixels depend on both x and y, so that shifted or swapped rows would not
  // compare as equal. The caller frees it.
  static SDL_Surface* Picture(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = Uint32(x * 7919 + y * 104729);
    return s;
  }
  // Compares row by row and only the width × 4 bytes that hold pixels, because the two surfaces
  // may pad their rows differently. The formats are compared first.
  static bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
      if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                      static_cast<const char*>(b->pixels) + y * b->pitch, std::size_t(a->w) * 4) != 0)
        return false;
    return true;
  }
  fs::path dir = fs::temp_directory_path() / ("quince-raster-cache-" + std::to_string(::getpid()));
  fs::path previous;
};

TEST_F(RasterCacheTest, GivesBackWhatWasKeptForTheSameTextAndSizeOnly) {
  SDL_Surface* made = Picture(200, 150);
  // Nothing has been stored yet, so this also covers a search before the cache has any files.
  EXPECT_EQ(sdl::raster_cache::Find("<svg a/>", 200, 150), nullptr);
  sdl::raster_cache::Keep("<svg a/>", made);
  SDL_Surface* back = sdl::raster_cache::Find("<svg a/>", 200, 150);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(SamePixels(made, back));
  SDL_FreeSurface(back);
  EXPECT_EQ(sdl::raster_cache::Find("<svg b/>", 200, 150), nullptr) << "another text";
  EXPECT_EQ(sdl::raster_cache::Find("<svg a/>", 201, 150), nullptr) << "another size";

  // 400 pixels against the 30,000 of the first picture: below some size Keep stores nothing, and a
  // later Find gets null.
  SDL_Surface* small = Picture(20, 20);
  sdl::raster_cache::Keep("<svg small/>", small);
  EXPECT_EQ(sdl::raster_cache::Find("<svg small/>", 20, 20), nullptr) << "quick to make: not kept";
  SDL_FreeSurface(small);
  SDL_FreeSurface(made);
}

TEST_F(RasterCacheTest, ATornFileReadsAsMissingAndIsWrittenAgain) {
  SDL_Surface* made = Picture(256, 256);
  sdl::raster_cache::Keep("<svg/>", made);
  const fs::path folder = dir / "cache" / "pictures";
  // Exactly one file must be there, since the next line takes the first entry of the folder as the
  // stored picture.
  ASSERT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
  const fs::path file = fs::directory_iterator(folder)->path();
  // Only the end is cut off, so the start of the file still looks right and the missing pixels
  // have to be noticed.
  fs::resize_file(file, fs::file_size(file) - 10);
  EXPECT_EQ(sdl::raster_cache::Find("<svg/>", 256, 256), nullptr);
  sdl::raster_cache::Keep("<svg/>", made);
  SDL_Surface* back = sdl::raster_cache::Find("<svg/>", 256, 256);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(SamePixels(made, back));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1) << "no temporary left";
  SDL_FreeSurface(back);
  SDL_FreeSurface(made);
}

TEST_F(RasterCacheTest, AFileNamingAnotherPixelFormatReadsAsMissing) {
  SDL_Surface* made = Picture(256, 256);
  sdl::raster_cache::Keep("<svg/>", made);
  const fs::path file = fs::directory_iterator(dir / "cache" / "pictures")->path();
  for (const Uint32 format : {Uint32(SDL_PIXELFORMAT_INDEX8), Uint32(SDL_PIXELFORMAT_RGB565), Uint32(0xdeadbeef)}) {
    // Opened for update, so the file keeps its length and its pixels and only the format changes.
    // The refusal therefore cannot come from the check for a torn file.
    std::FILE* f = std::fopen(file.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    // Three fields of 4 bytes come before the format, so it starts at byte 12. Each round
    // overwrites the value of the round before.
    std::fseek(f, 12, SEEK_SET);  // magic, width, height, then the format
    std::fwrite(&format, sizeof format, 1, f);
    std::fclose(f);
    EXPECT_EQ(sdl::raster_cache::Find("<svg/>", 256, 256), nullptr) << std::hex << format;
  }
  SDL_FreeSurface(made);
}

}  // namespace
