#pragma once
// The music bank: element 0 of `music` plays on the map, element 1 in a level. Its object is the
// scene object named "Music", whose audio source the music toggle and the start-up restore set.
//
// Registration is the same as the sound bank's (audio/BankSupport.h).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/sound/AudioSource.h"

class GameData;
namespace engine {
class GameObject;
}

class MusicBase : public engine::Behaviour {
 public:
  static MusicBase* Instance;

  std::vector<sound::AudioClipPtr> music;  // 0 map, 1 level

  ~MusicBase() override;

  // Gives the object an audio source if it has none, fills an empty `music` with the synthesised
  // loops, and registers the bank.
  void Awake() override;
  void OnDestroy() override;

  sound::AudioSource* source() const;

  // What the session does on entering Map (0) or PrepareGame (1): stop the source, set it to loop,
  // set its clip to music[index] and play it. An index outside `music` stops the music and logs.
  void PlayMusic(int index);
  // The same on the live bank; nothing without one.
  static void Play(int index);

  // The settings popup's music button: as SoundBase::ToggleSound, for the source on the scene
  // object "Music", the player state's `music` flag and the record's UMusic.
  static void ToggleMusic(engine::GameObject* offMarker, bool& musicFlag);
  // Start-up: the "Music" source's volume from the record's UMusic.
  static void RestoreVolume(const GameData& record);
};
