#pragma once
// The sound-effect bank: one audio source and the game's named clips. Every effect is a one-shot on
// that source, so effects overlap freely and share one volume (1 on, 0 off). Its owner is
// audio/AudioBanks.h; what plays it is handed the bank.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/sound/AudioSource.h"

class GameData;
class RecordStore;
namespace engine {
class GameObject;
}

class SoundBase : public engine::Behaviour {
 public:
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

  // Gives the object an audio source if it has none and fills every clip field the scene left
  // empty with the synthesised clip.
  void Awake() override;

  sound::AudioSource* source() const;

  // A one-shot of the clip on the bank's source; nothing without a clip.
  void Play(const sound::AudioClipPtr& clip) const;
  // A one-shot of one element picked uniformly at random (drop, destroy).
  void PlayRandom(const std::vector<sound::AudioClipPtr>& clips) const;
  // A one-shot of clips[index]; nothing when the index is outside the array.
  void PlayAt(const std::vector<sound::AudioClipPtr>& clips, int index) const;

  // The settings popup's sound button. `offMarker` is the scene object shown while effects are
  // off: shown → volume 1, hidden → volume 0; `soundFlag` (the player state's `sound`) becomes the
  // marker's previous state; the marker flips; the record's USound becomes the new volume ("1" or
  // "0") and is saved unless the record holder is in test mode. Without a bank (a silent scene) or
  // a record holder the rest still happens.
  static void ToggleSound(SoundBase* bank, engine::GameObject* offMarker, bool& soundFlag, RecordStore* store);
  // Start-up: the bank's volume from the record's USound.
  void RestoreVolume(const GameData& record);
};
