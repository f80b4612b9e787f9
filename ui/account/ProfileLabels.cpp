/*
 * Fills whichever labels are set from the record, turning its "none" marker into blank text;
 * without a store it leaves them alone.
 */
#include "ui/account/ProfileLabels.h"

#include "services/RecordStore.h"

void ProfileLabels::Update() {
  if (!store) return;
  const GameData& record = store->data;
  const auto shown = [](const std::string& v) { return v == "none" ? std::string() : v; };
  if (nameLabel) nameLabel->text = shown(record.UName);
  if (emailLabel) emailLabel->text = shown(record.UEmail);
}
