#pragma once
// The music bank: element 0 of `music` plays on the map, element 1 in a level. Its object is the
// scene object named "Music", whose audio source the music toggle and the start-up restore set.
// Its owner is audio/AudioBanks.h, as the sound bank's.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/sound/AudioSource.h"

class GameData;
class RecordStore;
namespace engine {
class GameObject;
}

class MusicBase : public engine::Behaviour {
 public:
  std::vector<sound::AudioClipPtr> music;  // 0 map, 1 level

  // Gives the object an audio source if it has none and fills an empty `music` with the
  // synthesised loops.
  void Awake() override;

  sound::AudioSource* source() const;

  // What the session does on entering Map (0) or PrepareGame (1): stop the source, set it to loop,
  // set its clip to music[index] and play it. An index outside `music` stops the music and logs.
  void PlayMusic(int index);

  // The settings popup's music button: as SoundBase::ToggleSound, for the bank's source, the
  // player state's `music` flag and the record's UMusic.
  static void ToggleMusic(MusicBase* bank, engine::GameObject* offMarker, bool& musicFlag, RecordStore* store);
  // Start-up: the bank's volume from the record's UMusic.
  void RestoreVolume(const GameData& record);
};
