#pragma once
// The start screen (build index 0): the loading bar, or the splash when the setting asks for it.
class AdObjects;

namespace quince::app {

struct StartScreenSettings {
  // The splash with its sound instead of the loading bar.
  static inline bool splash = false;
};

// `ads`: the run's ad objects, which start here so that the loading screen's banner and app-open
// ad can load.
void BuildStartScene(AdObjects& ads);

}  // namespace quince::app
