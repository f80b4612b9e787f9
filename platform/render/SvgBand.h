#pragma once
// A large vector picture is rasterised in horizontal bands side by side: SDL_image's rasteriser
// walks every row of the picture for every shape, so one background of a few hundred shapes is
// the longest single job of a screen's first frame. A band is the same document with its root
// viewBox narrowed to the band's rows, rasterised at the full picture's scale.
#include <optional>
#include <string>
#include <string_view>

namespace render {

// The document `svg` (rasterised whole at width × height pixels) cut to the pixel rows
// [firstRow, endRow), to be rasterised at width × (endRow - firstRow). Nothing where the root
// cannot be cut exactly: no root, a size in units other than pixels, a viewBox of another aspect
// than the size, a preserveAspectRatio, or a picture that does not fill width × height at one scale.
std::optional<std::string> SvgBand(std::string_view svg, int width, int height, int firstRow, int endRow);

}  // namespace render
