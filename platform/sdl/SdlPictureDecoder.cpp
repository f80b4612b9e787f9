#include "platform/sdl/SdlPictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "platform/render/PictureDecoder.h"
#include "platform/render/PictureHeader.h"

namespace sdl {
namespace {

// Each format goes only to its own loader, sized by the header already checked: SDL_image's own
// guess could hand the bytes to a loader that allocates by a size nobody looked at, and an SVG is
// rasterised at the checked size whatever its parser makes of it.
SDL_Surface* Load(std::string_view bytes, const render::PictureHeader& header) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  switch (header.format) {
    case render::PictureFormat::Png:
      return IMG_LoadTyped_RW(rw, 1, "PNG");
    case render::PictureFormat::Jpeg:
      return IMG_LoadTyped_RW(rw, 1, "JPG");
    case render::PictureFormat::Svg: {
      SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, header.width, header.height);
      SDL_RWclose(rw);
      return s;
    }
  }
  SDL_RWclose(rw);
  return nullptr;
}

render::SpritePtr Decode(std::string_view bytes, const std::string& name, std::string& error) {
  if (bytes.empty()) {
    error = "the picture is empty";
    return nullptr;
  }
  if (bytes.size() > render::kMaxPictureBytes) {
    error = "the picture is larger than " + std::to_string(render::kMaxPictureBytes >> 20) + " MB";
    return nullptr;
  }
  render::PictureHeader header;
  if (!render::ReadPictureHeader(bytes, render::kMaxPictureSide, header, error)) return nullptr;
  SDL_Surface* loaded = Load(bytes, header);
  if (!loaded) {
    error = std::string("the bytes are not a picture (") + IMG_GetError() + ")";
    return nullptr;
  }
  if (loaded->w > header.width || loaded->h > header.height) {  // a loader that read another size
    SDL_FreeSurface(loaded);
    error = "the picture is larger than its header says";
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // R, G, B, A bytes
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = std::string("the picture cannot be converted (") + SDL_GetError() + ")";
    return nullptr;
  }
  std::vector<std::uint8_t> px(std::size_t(rgba->w) * rgba->h * 4);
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
