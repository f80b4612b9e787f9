#pragma once
// The interface pictures side by side, a screen of the gallery.
#include "gallery/Gallery.h"

namespace gallery {

void InterfaceArt(Stage& stage);

}  // namespace gallery
