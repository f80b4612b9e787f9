#pragma once
// The progress line `quince bot` keeps redrawing on a terminal: a bar, the playthroughs done, how
// many a second and the time left at that rate.
#include <string>

namespace bot {

// seconds: since the playthroughs started. The rate and the time left show once one has come back.
std::string ProgressLine(int done, int total, double seconds);

}  // namespace bot
