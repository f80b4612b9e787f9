#pragma once
// Which TrueType fonts labels use: a name in the shipped data ("Fonts/DejaVuSans.ttf") or an
// absolute path. Settings: $QUINCE_FONT, else the bundled DejaVu Sans; bold labels use the bold
// face beside it when there is one. Titles, numbers and buttons use the rounded display font:
// $QUINCE_DISPLAY_FONT, else the bundled Quicksand Bold, else the plain font. (Resources/Fonts
// holds the files and their licences, copied from Debian's fonts-dejavu-core and fonts-quicksand.)
#include <string>

namespace render {

class Fonts {
 public:
  static const std::string& path();
  static void SetPath(std::string path);
  // The bold face: "<name>-Bold.ttf" beside the regular one if it exists, else the regular one.
  static std::string boldPath();
  static const std::string& displayPath();
  static void SetDisplayPath(std::string path);
  // Changes whenever the path does, so a backend knows to reopen its fonts.
  static int generation();
};

}  // namespace render
