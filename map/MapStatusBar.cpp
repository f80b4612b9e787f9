/*
 * Writes the lives and gems as text, skipping an unset label.
 */
#include "map/MapStatusBar.h"

#include <string>

void MapStatusBar::Draw() {
  if (lifes) lifes->text = std::to_string(progress().lives());
  if (gems) gems->text = std::to_string(progress().gems());
}
