#pragma once
// The fill of a loading bar: elapsed time over the loading time, clamped, with its percentage text.
#include <string>

namespace loading_bar {
// 0 … 1.
float Progress(float elapsed, float loadingTime);
// "{0:0%}": a whole percentage with a percent sign ("57%"); "100%" at 1.
std::string Percent(float progress);
}  // namespace loading_bar
