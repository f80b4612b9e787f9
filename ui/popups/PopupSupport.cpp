/*
 * Looks up the session, the player object, canvas popups and labels for the popup classes, handing
 * null on when a lookup finds nothing. Numbers on buttons are read back from their label text, so
 * that text is data as well as display. The sound markers and the rating work on the record inside
 * RecordStore, and a store marked as a test is not saved from here.
 */
#include "ui/popups/PopupSupport.h"

#include <charconv>

#include "audio/MusicBase.h"
#include "audio/SoundBase.h"
#include "progress/InitScript.h"
#include "services/RecordStore.h"
#include "session/LevelManager.h"
#include "ui/OpenLink.h"

namespace popup_support {

namespace {

// A label's number ("12", "x 5"): nullopt when it holds none.
std::optional<int> NumberIn(std::string_view text) {
  while (!text.empty() && !(text.front() >= '0' && text.front() <= '9') && text.front() != '-') text.remove_prefix(1);
  int v = 0;
  // Reading stops at the first character that is no digit, so "x 5" gives 5 and "12 gems" gives
  // 12. A lone "-" or a number too big for int gives nullopt.
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc()) return std::nullopt;
  return v;
}

}  // namespace

LevelManager* Session() { return LevelManager::THIS.get(); }
InitScript* Player() { return InitScript::Instance.get(); }

engine::GameObject* Global(std::string_view name) {
  engine::GameObject* canvas = engine::GameObject::Find("CanvasGlobal");
  engine::Transform* t = canvas ? canvas->transform().Find(name) : nullptr;
  return t ? t->gameObject() : nullptr;
}

void ShowGlobal(std::string_view name) {
  if (engine::GameObject* popup = Global(name)) popup->SetActive(true);
}

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

render::Text* TextOf(engine::GameObject* go) { return go ? go->GetComponent<render::Text>() : nullptr; }

std::optional<int> NumberOn(engine::GameObject* button, std::string_view child) {
  engine::Transform* t = button ? button->transform().Find(child) : nullptr;
  render::Text* label = t ? TextOf(t->gameObject()) : nullptr;
  return label ? NumberIn(label->text) : std::nullopt;
}

void SaveRecordUnlessTest(RecordStore* db) {
  if (db && !db->isTest) db->SaveUserData();
}

// The popup must not be null, as the lookups use it unchecked. With no store both markers are
// hidden, as if sound and music were on.
void ShowSoundMarkers(engine::GameObject* popup, const RecordStore* db) {
  const GameData* record = db ? &db->data : nullptr;
  auto child = [popup](std::string_view path) {
    engine::Transform* t = popup->transform().Find(path);
    return t ? t->gameObject() : nullptr;
  };
  SetShown(child("Image/Sound/SoundOff"), record && record->USound == "0");
  SetShown(child("Image/Music/MusicOff"), record && record->UMusic == "0");
}

void ToggleSound(SoundBase* bank, engine::GameObject* off, RecordStore* db) {
  SoundBase::ToggleSound(bank, off, InitScript::sound, db);
}

void ToggleMusic(MusicBase* bank, engine::GameObject* off, RecordStore* db) {
  MusicBase::ToggleMusic(bank, off, InitScript::music, db);
}

void RateTheGame(RecordStore* db) {
  if (InitScript* player = Player()) links::Open(player->RateURL);
  // Marked before the save below, so that the save includes it; a test store keeps the mark in
  // memory.
  if (db) db->data.URated = "1";
  SaveRecordUnlessTest(db);
}

}  // namespace popup_support
