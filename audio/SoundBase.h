#pragma once
// The sound-effect bank: one audio source and the game's named clips. Every effect is a one-shot on
// that source, so effects overlap freely and share one volume (1 on, 0 off).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/sound/AudioSource.h"

class GameData;
namespace engine {
class GameObject;
}

class SoundBase : public engine::Behaviour {
 public:
  // The live bank; the first one made. Later ones destroy their object.
  static SoundBase* Instance;

  sound::AudioClipPtr click;
  std::vector<sound::AudioClipPtr> swish;     // 0 popup shown, 1 popup closed
  std::vector<sound::AudioClipPtr> drop;      // a piece lands: any element
  sound::AudioClipPtr alert;
  sound::AudioClipPtr timeOut;
  std::vector<sound::AudioClipPtr> star;      // element n - 1 for the n-th star
  std::vector<sound::AudioClipPtr> gameOver;  // 0 extra-moves offer, 1 game over
  sound::AudioClipPtr cash;
  std::vector<sound::AudioClipPtr> destroy;   // a piece is destroyed: any element
  sound::AudioClipPtr boostBomb;
  sound::AudioClipPtr boostColorReplace;
  sound::AudioClipPtr explosion;
  sound::AudioClipPtr getStarIngr;
  sound::AudioClipPtr strippedExplosion;
  std::vector<sound::AudioClipPtr> complete;  // 0 pre-win sequence, 1 entering Win
  sound::AudioClipPtr block_destroy;
  sound::AudioClipPtr wrongMatch;
  sound::AudioClipPtr noMatch;
  sound::AudioClipPtr appearStipedColorBomb;
  sound::AudioClipPtr appearPackage;
  sound::AudioClipPtr destroyPackage;
  sound::AudioClipPtr colorBombExpl;

  ~SoundBase() override;

  // Gives the object an audio source if it has none, fills every clip field the scene left empty
  // with the synthesised clip, and registers the bank (audio/BankSupport.h).
  void Awake() override;
  void OnDestroy() override;

  sound::AudioSource* source() const;

  // A one-shot of the clip on the live bank's source; nothing without a bank or a clip.
  static void Play(const sound::AudioClipPtr& clip);
  // A one-shot of one element picked uniformly at random (drop, destroy).
  static void PlayRandom(const std::vector<sound::AudioClipPtr>& clips);
  // A one-shot of clips[index]; nothing when the index is outside the array.
  static void PlayAt(const std::vector<sound::AudioClipPtr>& clips, int index);

  // The settings popup's sound button. `offMarker` is the scene object shown while effects are
  // off: shown → volume 1, hidden → volume 0; `soundFlag` (the player state's `sound`) becomes the
  // marker's previous state; the marker flips; the record's USound becomes the new volume ("1" or
  // "0") and is saved unless the record holder is in test mode.
  static void ToggleSound(engine::GameObject* offMarker, bool& soundFlag);
  // Start-up: the live bank's volume from the record's USound.
  static void RestoreVolume(const GameData& record);
};
