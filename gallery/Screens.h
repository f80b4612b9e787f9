#pragma once
// Screen functions that live in files of their own, named in the table of gallery/Screens.cpp.
#include "gallery/Gallery.h"

namespace gallery {

void InterfaceArt(Stage& stage);

}  // namespace gallery
