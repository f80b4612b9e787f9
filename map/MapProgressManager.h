#pragma once
// Where the map reads and writes the stars of each level.
#include <memory>

#include "platform/engine/Object.h"

class RecordStore;
class LevelManager;

class IMapProgressManager {
 public:
  virtual ~IMapProgressManager() = default;
  virtual int LoadLevelStarsCount(int level) = 0;
  virtual void SaveLevelStarsCount(int level, int starsCount) = 0;
  virtual void ClearLevelProgress(int level) = 0;
};

// The player's record (its ULevelStars entry for the level), else the preference key
// "Level.NNN.StarsCount".
class StoredMapProgressManager : public IMapProgressManager {
 public:
  // The holder of the player's record and the scene's session, handed by the scene's root; without
  // a record only the keys count.
  engine::Ref<RecordStore> db;
  engine::Ref<LevelManager> session;

  int LoadLevelStarsCount(int level) override;
  // Sets the key and the record's entry, and saves the record unless it is in test mode.
  void SaveLevelStarsCount(int level, int starsCount) override;
  void ClearLevelProgress(int level) override;
};
