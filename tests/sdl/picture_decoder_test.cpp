// Downloaded bytes become pictures through SDL_image, and only once their header's size is known.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/render/PictureDecoder.h"
#include "platform/sdl/SdlPictureDecoder.h"

namespace {

// Installs the SDL decoder in render's global slot before each test and clears it afterwards, so
// the tests can call render::DecodePicture directly and none inherits a decoder from the one
// before.
class PictureDecoder : public ::testing::Test {
 protected:
  void SetUp() override { sdl::InstallPictureDecoder(); }
  void TearDown() override { render::SetPictureDecoder(nullptr); }
};

// Takes ints because values above 0x7F would be a narrowing error in a list of signed char. Zero
// bytes are kept, since each value is pushed on its own rather than read as a C string.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(char(c));
  return s;
}

// A picture SDL_image wrote, as PNG or JPEG bytes.
std::string Encoded(bool jpeg, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  // SDL_RWFromMem writes into this fixed 64 KiB and cannot grow it, so the encoded picture has to
  // fit.
  std::string out(1 << 16, '\0');
  SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
  if (jpeg)
    IMG_SaveJPG_RW(s, rw, 0, 90);
  else
    IMG_SavePNG_RW(s, rw, 0);
  // The write position is the encoded length, so it must be read before the close. The savers are
  // passed 0 so that they leave the stream open for this.
  out.resize(std::size_t(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

TEST_F(PictureDecoder, DecodesEachFormatItTakes) {
  // The XML declaration and the comment stand before the root, so the decoder has to get past both
  // to find the size.
  const std::string svg =
      R"(<?xml version="1.0"?><!-- an avatar --><svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><rect width="8" height="4" fill="#ff0000"/></svg>)";
  std::string error;
  auto picture = render::DecodePicture(svg, "downloaded", &error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->textureSize.x, 8);
  EXPECT_EQ(picture->textureSize.y, 4);
  ASSERT_TRUE(picture->pixels);
  EXPECT_EQ((*picture->pixels)[0], 255);  // red first: R, G, B, A bytes
  EXPECT_EQ((*picture->pixels)[1], 0);

  // Without width and height the size comes from the view box: 30 by 20.
  auto boxed = render::DecodePicture(R"(<svg viewBox="0 0 30 20"><rect width="30" height="20"/></svg>)", "box", &error);
  ASSERT_TRUE(boxed) << error;
  EXPECT_EQ(boxed->textureSize.x, 30);

  for (bool jpeg : {false, true}) {
    auto p = render::DecodePicture(Encoded(jpeg, 40, 24), "encoded", &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->textureSize.x, 40);
    EXPECT_EQ(p->textureSize.y, 24);
    // JPEG is lossy, so blue need only come out near 255.
    EXPECT_GT((*p->pixels)[2], 200);  // blue
  }
}

// Each of these would make a decoder allocate gigabytes (or read a format we never need); all are
// refused from their first bytes.
TEST_F(PictureDecoder, RefusesHugeOrUnneededPicturesBeforeDecoding) {
  // The explicit length keeps the zero bytes: 8 of signature, 4 of chunk length, 4 of chunk name
  // and 13 of header make 29. 0x7530 is 30000, and at four bytes a pixel such a picture would take
  // 3.6 GB.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x75\x30\0\0\x75\x30\x08\x06\0\0\0", 29);  // 30000², no CRC
  // A segment's length counts its own two bytes, so the APP0 of length 4 carries two more and the
  // frame header follows directly. Its height and width are big-endian.
  std::string jpegHuge = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0,                          // SOI, a short APP0
                                0xFF, 0xC2, 0, 11, 8, 0x75, 0x30, 0x75, 0x30, 1, 1, 0x11, 0});  // progressive 30000²
  // The magic and 16 zeros put the little-endian width at offset 18 and the height at 22.
  std::string bmp = "BM" + std::string(16, '\0') + Bytes({0x30, 0x75, 0, 0, 0x30, 0x75, 0, 0, 1, 0, 24, 0}) +
                    std::string(40, '\0');
  const std::string gif = "GIF89a" + Bytes({0x30, 0x75, 0x30, 0x75, 0, 0, 0}) + ",\0\0\0\0\x30\x75\x30\x75\0;";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a picture", "<html>not found</html>"},
      {"PNG 30000²", png},
      {"JPEG 30000²", jpegHuge},
      {"JPEG without a frame header", Bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 1, 2, 3})},
      {"SVG 30000²", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30000" height="30000"><rect/></svg>)"},
      {"SVG in millimetres", R"(<svg width="1000mm" height="10mm"></svg>)"},
      {"SVG by its view box", R"(<svg viewBox="0 0 30000 30000"></svg>)"},
      {"SVG after a small one in a comment", R"(<!-- <svg width="8" height="8"> --><svg width="16000" height="16000"/>)"},
      {"SVG without a size", R"(<svg width="100%" height="100%"></svg>)"},
      {"SVG of another unit", R"(<svg width="8furlong" height="8"></svg>)"},
      {"SVG with a NUL byte", std::string(R"(<svg width="8" height="8">)") + '\0' + "<rect/></svg>"},
      {"BMP 30000²", bmp},
      {"GIF 30000²", gif},
  };
  for (const auto& c : cases) {
    // Declared afresh for each case, so a message left by an earlier refusal cannot satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(render::DecodePicture(c.bytes, "bad", &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  // Only the message matters here: it must give the size read from the header.
  render::DecodePicture(png, "bad", &error);
  EXPECT_NE(error.find("30000 × 30000"), std::string::npos) << error;
}

}  // namespace
