/*
 * Turns the bytes of an encoded picture into a sprite with tightly packed RGBA pixels. Decode
 * rejects empty or oversized input, lets SDL_image read the rest, converts the result to one pixel
 * format and copies it out row by row; each failure returns null with the reason in error.
 */
#include "platform/sdl/SdlPictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "platform/render/PictureDecoder.h"

namespace sdl {
namespace {

// A PNG says its size in its header: refuse a huge one before decoding a byte of it.
bool PngTooLarge(std::string_view b) {
  // Width and height sit at bytes 16 and 20 of a PNG, so 24 bytes are needed. Anything shorter or
  // of another format passes here and is left to the decoder.
  if (b.size() < 24 || b.substr(1, 3) != "PNG") return false;
  auto be32 = [&](std::size_t at) {
    // The cast to an unsigned byte comes first, since a negative char would spread its sign over
    // the higher bits. Bytes 0, 0, 4, 0 give 1024.
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
  };
  return be32(16) > std::uint32_t(render::kMaxPictureSide) || be32(20) > std::uint32_t(render::kMaxPictureSide);
}

render::SpritePtr Decode(std::string_view bytes, const std::string& name, std::string& error) {
  if (bytes.empty()) {
    error = "the picture is empty";
    return nullptr;
  }
  if (PngTooLarge(bytes)) {
    error = "the picture is larger than " + std::to_string(render::kMaxPictureSide) + " pixels a side";
    return nullptr;
  }
  // The stream reads the caller's bytes in place; the 1 passed to IMG_Load_RW closes it, even when
  // loading fails.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    error = std::string("the bytes are not a picture (") + IMG_GetError() + ")";
    return nullptr;
  }
  // Other formats show their size only once decoded, so the limit is checked again.
  if (loaded->w > render::kMaxPictureSide || loaded->h > render::kMaxPictureSide) {
    SDL_FreeSurface(loaded);
    error = "the picture is larger than " + std::to_string(render::kMaxPictureSide) + " pixels a side";
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // R, G, B, A bytes
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = std::string("the picture cannot be converted (") + SDL_GetError() + ")";
    return nullptr;
  }
  std::vector<std::uint8_t> px(std::size_t(rgba->w) * rgba->h * 4);
  // A surface row may be padded beyond w * 4 bytes, so rows are copied singly.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&px[std::size_t(y) * rgba->w * 4], static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                std::size_t(rgba->w) * 4);
  const int w = rgba->w, h = rgba->h;
  SDL_FreeSurface(rgba);
  return render::Sprites::FromPixels(name, w, h, std::move(px));
}

}  // namespace

void InstallPictureDecoder() { render::SetPictureDecoder(Decode); }

}  // namespace sdl
