#include "ui/SignedInLabel.h"

#include "platform/render/Graphic.h"
#include "services/FirebaseDB.h"

void SignedInLabel::Update() {
  if (!label) return;
  const FirebaseDB* db = FirebaseDB::instance;
  std::string text;
  if (db && FirebaseDB::IsSignedIn(db->data)) {
    const std::string& who = db->data.UName != "none" && !db->data.UName.empty() ? db->data.UName : db->data.UEmail;
    text = "Signed in as " + who;
  }
  if (label->text != text) label->text = text;
}
