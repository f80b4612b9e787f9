#pragma once
// Turning downloaded bytes (PNG, JPEG, SVG) into a picture. The decoding itself lives in the SDL
// layer (sdl::InstallPictureDecoder). DecodePicture may be called on any thread; the game calls it
// on the background worker, one picture at a time, so that decodes neither stall frames nor add up.
#include <cstddef>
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
// decoder is installed. A decode takes at most about three times kMaxPictureSide² × 4 bytes (the
// loaded picture, its RGBA copy and the pixels kept): its header's size is checked first.
SpritePtr DecodePicture(std::string_view bytes, const std::string& name, std::string* error = nullptr);

inline constexpr int kMaxPictureSide = 2048;
inline constexpr std::size_t kMaxPictureBytes = 4u << 20;  // the download cap

}  // namespace render
