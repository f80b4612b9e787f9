// The completion sequence after all goals are met, the win bookkeeping (preference keys and the
// player's record) and the effect of the out-of-moves offer on the session.
#include <algorithm>

#include "board/Item.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "progress/InitScript.h"
#include "services/AdPlacement.h"
#include "services/RecordStore.h"
#include "session/LevelManager.h"
#include "match/Clearing.h"
#include "session/SessionAudio.h"

using engine::GameObject;
using engine::PlayerPrefs;

// Returns distinct ordinary pieces in random order. Pieces that are already special, about to
// change or being destroyed are passed over, so the result may be shorter than count, or empty.
std::vector<Item*> LevelManager::GetRandomItems(int count) const {
  const std::vector<Item*> pieces = board->LivePieces();
  std::vector<Item*> eligible;
  for (Item* piece : pieces)
    if (piece->currentType == ItemsTypes::NONE && piece->nextType == ItemsTypes::NONE && !piece->destroying)
      eligible.push_back(piece);
  // A negative count is raised to 0 before the cast; as an unsigned number it would turn huge.
  const std::size_t needed = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), pieces.size());
  std::vector<Item*> out;
  // Repeated draws are discarded, so the second bound is what ends the loop when pieces run short:
  // asked for 8 with 5 eligible, it stops at 5 instead of drawing duplicates forever.
  while (out.size() < needed && out.size() < eligible.size()) {
    Item* pick = eligible[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(eligible.size())))];
    if (std::find(out.begin(), out.end(), pick) == out.end()) out.push_back(pick);
  }
  return out;
}

std::vector<Item*> LevelManager::GetAllExtaItems() const {
  std::vector<Item*> out;
  for (Item* piece : board->LivePieces())
    if (piece->currentType != ItemsTypes::NONE) out.push_back(piece);
  return out;
}

// Turns what is left of the limit into special pieces, sets those off one at a time, lets the
// board settle and only then switches to the Win state. As a coroutine it spans many frames, so
// the board can change at each wait.
engine::Routine LevelManager::PreWinAnimationsCor() {
  SessionView::ShowBanner(Level.get(), "CompleteLabel", true);
  co_await engine::WaitForSeconds(1);

  const bool timed = limitType == LIMIT::TIME;
  // A timed level gets a flat 8. In a level with moves, 20 left gives 15 pieces at most, and since
  // each one takes a move, Limit ends at 5.
  const int n = timed ? 8 : std::clamp(Limit, 0, 15);
  // Held as Ref rather than as plain pointers because a piece may be destroyed during the waits
  // below; the Ref then tests false.
  std::vector<engine::Ref<Item>> bonus;
  for (Item* piece : GetRandomItems(n)) bonus.emplace_back(piece);
  for (const engine::Ref<Item>& piece : bonus) {
    // A chosen piece that left the board meanwhile still takes its move and its half second.
    if (!timed) --Limit;
    // The upper bound is exclusive, so this draws 1 or 2.
    const auto kind = static_cast<ItemsTypes>(engine::Random::Range(1, 3));
    if (piece) {
      piece->nextType = kind;
      piece->ChangeType();
    }
    co_await engine::WaitForSeconds(0.5f);
  }
  co_await engine::WaitForSeconds(0.3f);

  for (;;) {
    if (GameStatus == GameState::Win) break;
    // Collected afresh every round, since the cascade of the previous round may have removed or
    // moved pieces.
    const std::vector<Item*> specials = GetAllExtaItems();
    if (specials.empty()) break;
    match_clearing::DestroyItem(*specials.front());
    // Set before the cascade starts; the wait at the end of the round holds until it is cleared,
    // so the next special goes off on a settled board.
    dragBlocked = true;
    co_await engine::WaitForSeconds(0.1f);
    cascade->Start();
    co_await engine::WaitForSeconds(1);
    while (dragBlocked) co_await engine::WaitForFixedUpdate();
  }
  // Last settling phase: the closing banners wait until dragging is free and no match is left,
  // checked every 0.2 seconds.
  co_await engine::WaitForSeconds(1);
  while (dragBlocked || !cascade->GetMatches(FindSeparating::NONE, 3).empty()) co_await engine::WaitForSeconds(0.2f);

  SessionView::ShowBanner(Level.get(), "CompleteLabel", false);
  session_audio::PlayAt(sounds.get(), &SoundBase::complete, 0);
  SessionView::ShowBanner(Level.get(), "PreCompleteBanner", true);
  co_await engine::WaitForSeconds(3);
  SessionView::ShowBanner(Level.get(), "PreCompleteBanner", false);
  gameStatus(GameState::Win);
}

// Records a win in the player's record and in the preferences. Best values only go up in both
// places, so replaying a level with a poorer result loses nothing.
void LevelManager::WinBookkeeping() {
  // The preference keys of a win go to storage in one write, after the record.
  PlayerPrefs::Batch prefsOnce;
  if (player && !player->losingLifeEveryGame) player->AddLife(1);
  OnMenuComplete.Invoke();

  RecordStore* db = cloud.get();
  if (db) {
    // Only entries that already exist are raised; a level without an entry gets none here.
    for (ULevelsStars& s : db->data.ULevelStars)
      if (s.levelNo == currentLevel && s.stars < stars) s.stars = stars;
    for (UScores& s : db->data.Uscore)
      if (s.level == currentLevel && s.score < Score) s.score = Score;
  }
  // With a test record the save, the next level, the unlocking and the ad step are skipped, while
  // the star and score keys below are still written. Having no record store at all does not skip
  // the preferences.
  if (!db || !db->isTest) {
    if (db) db->SaveUserData();
    // Kept for the next start (the map's level to open): the one after this, or the first past the map.
    const int next = currentLevel >= 99 ? 1 : currentLevel + 1;
    PlayerPrefs::SetInt("OpenLevel", next);
    ad_placement::AfterWin(adObjects);
    // Replaying level 5 with 30 unlocked gives next = 6 and leaves 30 alone; the wrap from 99 to 1
    // likewise locks nothing again.
    if (next >= PlayerPrefs::GetInt("UnlockLevel", 0)) PlayerPrefs::SetInt("UnlockLevel", next);
    engine::Debug::Log("UnlockLevel " + std::to_string(PlayerPrefs::GetInt("UnlockLevel", 0)));
  }
  const std::string starsKey = InitScript::GetLevelKey(currentLevel);
  if (PlayerPrefs::GetInt(starsKey, 0) < stars) PlayerPrefs::SetInt(starsKey, stars);
  const std::string scoreKey = "Score" + std::to_string(currentLevel);
  if (Score > PlayerPrefs::GetInt(scoreKey, 0)) PlayerPrefs::SetInt(scoreKey, Score);

  events.LevelWon.Raise();
  session_audio::PlayAt(sounds.get(), &SoundBase::complete, 1);
  OnWin.Invoke();
}
