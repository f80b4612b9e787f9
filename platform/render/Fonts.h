#pragma once
// Which TrueType font labels use. A setting: $QUINCE_FONT, else DejaVu Sans from Debian's
// fonts-dejavu-core. Bold labels use the bold face beside it when there is one.
#include <string>

namespace render {

class Fonts {
 public:
  static const std::string& path();
  static void SetPath(std::string path);
  // The bold face: "<name>-Bold.ttf" beside the regular one if it exists, else the regular one.
  static std::string boldPath();
  // Changes whenever the path does, so a backend knows to reopen its fonts.
  static int generation();
};

}  // namespace render
