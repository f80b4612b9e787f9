#pragma once
// What the sound bank and the music bank share: how a bank registers itself, the volume toggles'
// rule, and reading a volume from the player's record.
#include <string>

#include "platform/engine/Component.h"
#include "platform/sound/AudioSource.h"

class GameData;
namespace engine {
class GameObject;
}

namespace audio_banks {

// On creation: an object without a parent becomes a child of the main camera (when there is one)
// at local (0, 0, 0); the object is kept across scene loads; then, with `live` the bank now in the
// class's Instance, true when `self` is to become (or already is) the live bank, false when another
// live bank exists, in which case self's object has been destroyed. A live bank whose object is
// already on its way out counts as gone, so its replacement made in the same frame survives.
bool Register(engine::Behaviour& self, engine::Behaviour* live);

// The bank's own audio source, added (without play-on-awake) when the object has none.
sound::AudioSource* EnsureSource(engine::Behaviour& self);

// The toggle rule: shown = the marker is shown (the sound is off); the source's volume becomes 1
// if shown, else 0; flag = shown; the marker flips; record.*field = "1" or "0", saved unless the
// record holder is in test mode. Without a marker nothing changes (an error is logged).
void ToggleVolume(engine::GameObject* offMarker, sound::AudioSource* source, bool& flag,
                  std::string GameData::*field, const char* what);

// The volume text of the record as a number in [0, 1]. Text that is not a number gives 1, with an
// error naming `field`: a damaged record should not silence the game without a word.
float ParseVolume(const std::string& text, const char* field);

}  // namespace audio_banks
