/*
 * Holds the steps both banks share, from keeping the object across scenes to setting its volume.
 * ToggleVolume writes the volume into the record as text, and ParseVolume reads such text back as
 * a number.
 */
#include "audio/BankSupport.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "services/RecordStore.h"
#include "services/GameData.h"

namespace audio_banks {

bool Leaving(const engine::Behaviour& b) {
  if (b.destroyPending()) return true;
  // A pending destroy on an ancestor takes the bank with it, so the walk climbs through the
  // parents up to the root.
  for (const engine::GameObject* o = b.gameObject(); o; ) {
    if (o->destroyPending()) return true;
    const engine::Transform* parent = o->transform().parent();
    o = parent ? parent->gameObject() : nullptr;
  }
  return false;
}

void Keep(engine::Behaviour& self) {
  engine::GameObject* obj = self.gameObject();
  if (!obj->transform().parent()) {
    if (engine::Camera* cam = engine::Camera::main()) {
      obj->transform().SetParent(&cam->transform(), false);
      obj->transform().SetLocalPosition({0, 0, 0});
    }
  }
  engine::DontDestroyOnLoad(obj);
}

sound::AudioSource* EnsureSource(engine::Behaviour& self) {
  if (auto* s = self.GetComponent<sound::AudioSource>()) return s;
  auto* s = self.gameObject()->AddComponent<sound::AudioSource>();
  s->playOnAwake = false;
  return s;
}

void ToggleVolume(engine::GameObject* offMarker, sound::AudioSource* source, bool& flag, RecordStore* store,
                  std::string GameData::*field, const char* what) {
  if (!offMarker) {
    std::string msg = "The ";
    msg += what;
    msg += " toggle has no \"off\" marker; nothing changed.";
    engine::Debug::LogError(std::move(msg));
    return;
  }
  // Read before SetActive flips the marker, since everything below follows the old state: a shown
  // marker gives volume 1, flag true and "1" in the record, and ends up hidden.
  const bool shown = offMarker->activeSelf();
  const float volume = shown ? 1.0f : 0.0f;
  if (source) source->volume = volume;
  flag = shown;
  offMarker->SetActive(!shown);
  if (store) {
    (store->data.*field).assign(1, shown ? '1' : '0');  // "1" or "0"
    if (!store->isTest) store->SaveUserData();
  }
}

float ParseVolume(const std::string& text, const char* field) {
  float v = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const auto [ptr, ec] = std::from_chars(begin, end, v);
  // The whole text must be one finite number: "0.5x" parses but stops before the end, and
  // from_chars accepts "nan", which the clamp below would let through.
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) {
    std::string msg = "The record's ";
    msg += field;
    msg += " \"" + text + "\" is not a volume; playing at volume 1.";
    engine::Debug::LogError(std::move(msg));
    return 1.0f;
  }
  // A number out of range is pulled in without an error: "2" plays at 1 and "-1" at 0.
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace audio_banks
