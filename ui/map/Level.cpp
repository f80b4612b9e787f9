/*
 * On start, opens a level button from the record and lights its stars.
 */
#include "ui/map/Level.h"

#include <string>

#include "map/LevelsMap.h"
#include "services/RecordStore.h"

void Level::Start() {
  // Button 5 opens on an entry for level 4 with a score of at least 1.
  if (db)
    for (const UScores& s : db->data.Uscore)
      if (s.level == number - 1 && s.score >= 1) {
        if (lockimage) lockimage->SetActive(false);
        if (label) label->text = std::to_string(number);
      }
  const int stars = LevelsMap::_mapProgressManager->LoadLevelStarsCount(number);
  for (int k = 1; k <= stars; ++k)
    if (engine::Transform* star = transform().Find("Star" + std::to_string(k))) star->gameObject()->SetActive(true);
}
