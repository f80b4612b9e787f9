/*
 * Copies the record into the labels each frame, showing the default "none" as empty text.
 */
#include "services/ProfileLabels.h"

#include "services/FirebaseDB.h"

void ProfileLabels::Update() {
  if (!FirebaseDB::instance) return;
  const GameData& record = FirebaseDB::instance->data;
  const auto shown = [](const std::string& v) { return v == "none" ? std::string() : v; };
  if (nameLabel) nameLabel->text = shown(record.UName);
  if (emailLabel) emailLabel->text = shown(record.UEmail);
}
