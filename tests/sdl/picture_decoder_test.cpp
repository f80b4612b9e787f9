// Downloaded bytes become pictures through SDL_image.
#include <gtest/gtest.h>

#include "platform/render/PictureDecoder.h"
#include "platform/sdl/SdlPictureDecoder.h"

namespace {

TEST(PictureDecoder, DecodesAPictureAndRefusesWhatIsNotOne) {
  sdl::InstallPictureDecoder();
  const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><rect width="8" height="4" fill="#ff0000"/></svg>)";
  std::string error;
  auto picture = render::DecodePicture(svg, "downloaded", &error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->textureSize.x, 8);
  EXPECT_EQ(picture->textureSize.y, 4);
  ASSERT_TRUE(picture->pixels);
  EXPECT_EQ((*picture->pixels)[0], 255);  // red first: R, G, B, A bytes
  EXPECT_EQ((*picture->pixels)[1], 0);

  // A PNG header that claims 100000 × 100000 pixels is refused before it is decoded.
  std::string huge("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0", 29);  // no CRC
  for (const std::string& bad : {std::string(), std::string("<html>not found</html>"), huge}) {
    error.clear();
    EXPECT_FALSE(render::DecodePicture(bad, "bad", &error));
    EXPECT_FALSE(error.empty());
  }
  render::SetPictureDecoder(nullptr);
}

}  // namespace
