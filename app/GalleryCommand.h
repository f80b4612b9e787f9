#pragma once
// `quince gallery DIR`: the game's scenes registered, then every screen written as a picture.
#include "app/Options.h"

namespace quince::app {

int RunGallery(const AppOptions& options);

}  // namespace quince::app
