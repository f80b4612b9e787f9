#pragma once
// What a picture's bytes say about themselves before any decoder sees them: the format and the
// size in pixels its header declares. A decoder allocates by that size, so a few hostile bytes
// declaring 30000 × 30000 are refused here, not after gigabytes were taken.
#include <string>
#include <string_view>

namespace render {

enum class PictureFormat { Png, Jpeg, Svg };

struct PictureHeader {
  PictureFormat format = PictureFormat::Png;
  int width = 0, height = 0;
};

// The header of a PNG, a JPEG or an SVG whose declared size is 1 … maxSide pixels a side; false,
// with the reason in `error`, for anything else (other formats included: a profile picture needs
// none of them).
bool ReadPictureHeader(std::string_view bytes, int maxSide, PictureHeader& header, std::string& error);

}  // namespace render
