#include "services/SavedProgress.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {

std::string StarsKey(int level) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "Level.%03d.StarsCount", level);
  return buf;
}

// A stored int outside [lo, hi] is put back in range.
void ClampKey(const std::string& key, int lo, int hi) {
  if (!PlayerPrefs::HasKey(key)) return;
  const int v = PlayerPrefs::GetInt(key, lo);
  const int fixed = std::clamp(v, lo, hi);
  if (fixed == v) return;
  engine::Debug::LogError("The preference \"" + key + "\" holds " + std::to_string(v) + ", outside " +
                          std::to_string(lo) + "…" + std::to_string(hi) + "; using " + std::to_string(fixed) + ".");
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
  for (ULevelsStars& s : record.ULevelStars) {
    const std::string key = StarsKey(s.levelNo);
    ClampKey(key, 0, 3);
    const int stars = std::max(s.stars, PlayerPrefs::GetInt(key, 0));
    if (stars != s.stars) {
      s.stars = stars;
      recordChanged = true;
    }
    if (stars > PlayerPrefs::GetInt(key, 0)) PlayerPrefs::SetInt(key, stars);
    if (stars > 0) highestWon = std::max(highestWon, s.levelNo);
  }
  for (UScores& s : record.Uscore) {
    const std::string key = "Score" + std::to_string(s.level);
    ClampKey(key, 0, INT_MAX);
    const int score = std::max(s.score, PlayerPrefs::GetInt(key, 0));
    if (score != s.score) {
      s.score = score;
      recordChanged = true;
    }
    if (score > PlayerPrefs::GetInt(key, 0)) PlayerPrefs::SetInt(key, score);
    if (score > 0) highestWon = std::max(highestWon, s.level);
  }

  const int implied = std::min(highestWon + 1, kLevelsOnMap);
  if (highestWon > 0 && implied > PlayerPrefs::GetInt("UnlockLevel", 0)) {
    engine::Debug::Log("\"UnlockLevel\" " + std::to_string(PlayerPrefs::GetInt("UnlockLevel", 0)) +
                            " is behind the record, which has level " + std::to_string(highestWon) +
                            " won; using " + std::to_string(implied) + ".");
    PlayerPrefs::SetInt("UnlockLevel", implied);
  }
  return recordChanged;
}
