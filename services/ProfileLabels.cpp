/*
 * Fills two labels from the shared record on every Update, turning the placeholder "none" into
 * empty text.
 */
#include "services/ProfileLabels.h"

#include "services/RecordStore.h"

void ProfileLabels::Update() {
  if (!RecordStore::instance) return;
  const GameData& record = RecordStore::instance->data;
  const auto shown = [](const std::string& v) { return v == "none" ? std::string() : v; };
  if (nameLabel) nameLabel->text = shown(record.UName);
  if (emailLabel) emailLabel->text = shown(record.UEmail);
}
