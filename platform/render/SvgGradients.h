#pragma once
// SDL_image's rasteriser reads the coordinates of a gradient in the shape's own units (the default
// gradientUnits) only when they are percentages: plain fractions ("0", "1") leave the shape in the
// gradient's last colour. This rewrites such fractions as percentages, so art can be written
// either way.
#include <string>
#include <string_view>

namespace render {

std::string PortableGradients(std::string_view svg);

}  // namespace render
