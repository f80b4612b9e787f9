/*
 * Rebuilds the line from the record every frame and writes to the label only when the text
 * differs.
 */
#include "ui/SignedInLabel.h"

#include "platform/render/Graphic.h"
#include "services/RecordStore.h"

void SignedInLabel::Update() {
  if (!label) return;
  const RecordStore* db = recordStore.get();
  std::string text;
  if (db && RecordStore::IsSignedIn(db->data)) {
    // The name "none" counts as unset, just like an empty one; the e-mail then stands in.
    const std::string& who = db->data.UName != "none" && !db->data.UName.empty() ? db->data.UName : db->data.UEmail;
    text = "Signed in as " + who;
  }
  if (label->text != text) label->text = text;
}
