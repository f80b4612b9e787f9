#pragma once
// What the sound bank and the music bank share: how their owner keeps a bank, the volume toggles'
// rule, and reading a volume from the player's record.
#include <string>

#include "platform/engine/Component.h"
#include "platform/sound/AudioSource.h"

class GameData;
class RecordStore;
namespace engine {
class GameObject;
}

namespace audio_banks {

// A bank its owner keeps: an object without a parent becomes a child of the main camera (when there
// is one) at local (0, 0, 0), and the object is kept across scene loads.
void Keep(engine::Behaviour& self);

// The bank or one of its objects is on its way out: it counts as gone, so that its replacement
// made in the same frame is the live one.
bool Leaving(const engine::Behaviour& b);

// The bank's own audio source, added (without play-on-awake) when the object has none.
sound::AudioSource* EnsureSource(engine::Behaviour& self);

// The toggle rule: shown = the marker is shown (the sound is off); the source's volume becomes 1
// if shown, else 0; flag = shown; the marker flips; the record's *field = "1" or "0", saved unless
// the record holder is in test mode. Without a marker nothing changes (an error is logged); without
// a source or a record holder the rest still happens.
void ToggleVolume(engine::GameObject* offMarker, sound::AudioSource* source, bool& flag, RecordStore* store,
                  std::string GameData::*field, const char* what);

// The volume text of the record as a number in [0, 1]. Text that is not a number gives 1, with an
// error naming `field`: a damaged record should not silence the game without a word.
float ParseVolume(const std::string& text, const char* field);

}  // namespace audio_banks
