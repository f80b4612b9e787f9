// A downloaded profile picture as the decoder meets it: any bytes (PNG, JPEG, SVG, or a format we
// refuse such as BMP and GIF) give a picture within the size limit or a reason, never a crash or
// a decode larger than the limit (scripts/fuzz.sh runs this target with a malloc limit).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/PictureDecoder.h"
#include "platform/sdl/SdlPictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // SDL keeps one error buffer per thread, made at the first error: made here, before the first
  // input, it is not taken for a leak of that input.
  static const bool installed = (sdl::InstallPictureDecoder(), SDL_SetError("ready"), SDL_ClearError(), true);
  (void)installed;
  std::string error;
  const render::SpritePtr picture =
      render::DecodePicture(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", &error);
  if (picture) {
    if (picture->textureSize.x > render::kMaxPictureSide || picture->textureSize.y > render::kMaxPictureSide)
      __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
