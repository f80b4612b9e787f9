#include "map/MapProgressManager.h"

#include <algorithm>

#include "platform/engine/PlayerPrefs.h"
#include "progress/InitScript.h"
#include "services/RecordStore.h"
#include "session/LevelManager.h"

int StoredMapProgressManager::LoadLevelStarsCount(int level) {
  if (db)
    for (const ULevelsStars& s : db->data.ULevelStars)
      if (s.levelNo == level) return s.stars;
  return engine::PlayerPrefs::GetInt(InitScript::GetLevelKey(level), 0);
}

void StoredMapProgressManager::SaveLevelStarsCount(int level, int starsCount) {
  engine::PlayerPrefs::SetInt(InitScript::GetLevelKey(level), starsCount);
  if (!db) return;
  for (ULevelsStars& s : db->data.ULevelStars)
    if (s.levelNo == level) s.stars = starsCount;
  if (db->isTest) return;
  db->SaveUserData();
  // The level being played keeps its best stars in its key too; a lower count never replaces a
  // higher one (a tool completing another level must not wipe this one's).
  if (LevelManager* lm = session.get(); lm && lm->currentLevel > 0) {
    const std::string key = InitScript::GetLevelKey(lm->currentLevel);
    if (lm->stars > engine::PlayerPrefs::GetInt(key, 0)) engine::PlayerPrefs::SetInt(key, lm->stars);
  }
}

// The record is read before the key, so its entry is cleared too (in memory; the next save keeps it).
void StoredMapProgressManager::ClearLevelProgress(int level) {
  engine::PlayerPrefs::DeleteKey(InitScript::GetLevelKey(level));
  if (db)
    for (ULevelsStars& s : db->data.ULevelStars)
      if (s.levelNo == level) s.stars = 0;
}
