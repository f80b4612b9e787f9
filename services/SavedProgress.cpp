/*
 * Brings the level record and the preference keys into agreement. Stored keys are clamped first,
 * then each level's stars and score are merged, and the merge notes the highest level won. That
 * level finally decides whether "UnlockLevel" has to rise.
 */
#include "services/SavedProgress.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {

// The level is padded to three digits: 7 gives "Level.007.StarsCount".
std::string StarsKey(int level) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "Level.%03d.StarsCount", level);
  return buf;
}

// A stored int outside [lo, hi] is put back in range.
void ClampKey(const std::string& key, int lo, int hi) {
  // An absent key stays absent and is not created with the lower bound.
  if (!PlayerPrefs::HasKey(key)) return;
  const int v = PlayerPrefs::GetInt(key, lo);
  const int fixed = std::clamp(v, lo, hi);
  if (fixed == v) return;
  engine::Debug::LogError("The preference \"" + key + "\" holds " + std::to_string(v) + ", " +
                          (v < lo ? "below " + std::to_string(lo) : "above " + std::to_string(hi)) + "; using " +
                          std::to_string(fixed) + ".");
  PlayerPrefs::SetInt(key, fixed);
}

}  // namespace

bool ReconcileSavedProgress(GameData& record) {
  PlayerPrefs::Batch batch;  // one write of the store, however many keys change
  ClampKey("OpenLevel", 1, kLevelsOnMap);
  ClampKey("UnlockLevel", 1, kLevelsOnMap);
  for (const char* counter : {"GetLifes", "GetGems", "GetGoOn"}) ClampKey(counter, 0, INT_MAX);

  bool recordChanged = false;
  int highestWon = 0;
  // The higher of the record's value and the key's goes to both.
  auto merge = [&](int level, int& inRecord, const std::string& key, int maxValue) {
    // Clamped before the comparison, or a damaged key would win it: 99 stored stars become 3
    // first.
    ClampKey(key, 0, maxValue);
    const int stored = PlayerPrefs::GetInt(key, 0);
    if (stored > inRecord) {
      inRecord = stored;
      recordChanged = true;
    }
    if (inRecord > stored) PlayerPrefs::SetInt(key, inRecord);
    if (inRecord > 0) highestWon = std::max(highestWon, level);
  };
  for (ULevelsStars& s : record.ULevelStars) merge(s.levelNo, s.stars, StarsKey(s.levelNo), 3);
  for (UScores& s : record.Uscore) merge(s.level, s.score, "Score" + std::to_string(s.level), INT_MAX);

  // Highest win 12 implies 13; a win on the last level implies that same level.
  const int implied = std::min(highestWon + 1, kLevelsOnMap);
  // The key is raised but never lowered here: a stored 20 stays when 13 is implied.
  if (highestWon > 0 && implied > PlayerPrefs::GetInt("UnlockLevel", 0)) {
    engine::Debug::Log("\"UnlockLevel\" " + std::to_string(PlayerPrefs::GetInt("UnlockLevel", 0)) +
                            " is behind the record, which has level " + std::to_string(highestWon) +
                            " won; using " + std::to_string(implied) + ".");
    PlayerPrefs::SetInt("UnlockLevel", implied);
  }
  return recordChanged;
}
