/*
 * Fills a text label with the open level's score from the record each time the object is enabled,
 * and blanks it when disabled.
 */
#include "ui/leaderboard/LocalBestScore.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "services/RecordStore.h"

void LocalBestScore::OnEnable() {
  // The search runs only while no label is set.
  if (!label)
    if (engine::Transform* slot = transform().Find("Slot/Score")) label = slot->gameObject()->GetComponent<render::Text>();
  if (!label || !store) return;
  const int open = engine::PlayerPrefs::GetInt("OpenLevel");
  // No entry for the level: the label keeps what it showed.
  for (const UScores& entry : store->data.Uscore)
    if (entry.level == open) label->text = std::to_string(entry.score);
}

void LocalBestScore::OnDisable() {
  if (label) label->text = "";
}
