#pragma once
// The start screen (build index 0): the loading bar, or the splash when the setting asks for it.
namespace quince::app {

struct StartScreenSettings {
  // The splash with its sound instead of the loading bar.
  static inline bool splash = false;
};

void BuildStartScene();

}  // namespace quince::app
