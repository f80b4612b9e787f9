#pragma once
// The run's sound and music banks, one of each: made by their owner (the game's root, or a test)
// the first time a scene asks, kept across scene loads and handed down by reference to what plays
// them. A bank whose object is gone, or on its way out, is made again.
#include "audio/MusicBase.h"
#include "audio/SoundBase.h"
#include "platform/engine/GameObject.h"

class AudioBanks {
 public:
  // The live bank, made on the object "SoundBase" (or "Music") when there is none.
  SoundBase& Sounds();
  MusicBase& Music();

  // The live banks, or null where none has been made.
  SoundBase* sounds() const;
  MusicBase* music() const;

 private:
  engine::Ref<SoundBase> sounds_;
  engine::Ref<MusicBase> music_;
};

// What plays the run's sounds without owning them (a popup, a button's behaviour): its scene's
// builder hands it the banks with BindBanks once the scene is built. Null banks: a silent scene.
class BankUser {
 public:
  virtual ~BankUser() = default;
  engine::Ref<SoundBase> soundBank;
  engine::Ref<MusicBase> musicBank;

 protected:
  // A one-shot of one of the bank's clips; nothing without a bank.
  void PlaySound(sound::AudioClipPtr SoundBase::*clip) const {
    if (soundBank) soundBank->Play(soundBank.get()->*clip);
  }
  void PlaySoundAt(std::vector<sound::AudioClipPtr> SoundBase::*clips, int index) const {
    if (soundBank) soundBank->PlayAt(soundBank.get()->*clips, index);
  }
};

// Hands the banks to every BankUser under `root`, shown or hidden.
void BindBanks(engine::GameObject* root, SoundBase* sounds, MusicBase* music);
