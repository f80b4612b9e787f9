/*
 * Fills the label when enabled and blanks it when disabled, so no score from an earlier level is
 * left over.
 */
#include "services/Offlineleadboard.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "services/FirebaseDB.h"

void Offlineleadboard::OnEnable() {
  // The search runs only while no label is set; the one found is kept for later showings.
  if (!label)
    if (engine::Transform* slot = transform().Find("Slot/Score")) label = slot->gameObject()->GetComponent<render::Text>();
  if (!label || !FirebaseDB::instance) return;
  const int open = engine::PlayerPrefs::GetInt("OpenLevel");
  // No entry for the level: the label keeps what it showed.
  for (const UScores& entry : FirebaseDB::instance->data.Uscore)
    if (entry.level == open) label->text = std::to_string(entry.score);
}

void Offlineleadboard::OnDisable() {
  if (label) label->text = "";
}
