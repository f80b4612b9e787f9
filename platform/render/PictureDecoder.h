#pragma once
// Turning downloaded bytes (PNG, JPEG, SVG) into a picture. The decoding itself lives in the SDL
// layer (sdl::InstallPictureDecoder); code above it calls DecodePicture on the main thread.
#include <functional>
#include <string>
#include <string_view>

#include "platform/render/Sprite.h"

namespace render {

// Returns the picture, or null with the reason in `error`.
using PictureDecoder = std::function<SpritePtr(std::string_view bytes, const std::string& name, std::string& error)>;

void SetPictureDecoder(PictureDecoder decoder);
// A picture of the bytes' own size (pivot in the middle, 100 pixels per unit); null, with the reason
// in *error, when they are not a picture we read, are larger than kMaxPictureSide a side, or no
// decoder is installed.
SpritePtr DecodePicture(std::string_view bytes, const std::string& name, std::string* error = nullptr);

inline constexpr int kMaxPictureSide = 2048;

}  // namespace render
