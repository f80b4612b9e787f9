/*
 * Copies InitScript's static counters into whichever labels are set, every update.
 */
#include "map/MapStatusBar.h"

#include <string>

#include "progress/InitScript.h"

void MapStatusBar::Update() {
  if (lifes) lifes->text = std::to_string(InitScript::Lifes);
  if (gems) gems->text = std::to_string(InitScript::Gems);
}
