#pragma once
// The session's sounds and music, played through the banks its owner handed it; without a bank
// (tests, tools) each call does nothing.
#include <string_view>
#include <vector>

#include "audio/MusicBase.h"
#include "audio/SoundBase.h"

namespace session_audio {

inline void Play(const SoundBase* bank, sound::AudioClipPtr SoundBase::*clip) {
  if (bank) bank->Play(bank->*clip);
}

inline void PlayAt(const SoundBase* bank, std::vector<sound::AudioClipPtr> SoundBase::*clips, int index) {
  if (bank) bank->PlayAt(bank->*clips, index);
}

inline void PlayRandom(const SoundBase* bank, std::vector<sound::AudioClipPtr> SoundBase::*clips) {
  if (bank) bank->PlayRandom(bank->*clips);
}

// The clips the board and the match engine ask for by name; false for a name the bank lacks.
bool PlayNamed(const SoundBase* bank, std::string_view clip);

// Stop, loop on, play music clip `index` (0 map, 1 level).
inline void Music(MusicBase* bank, int index) {
  if (bank) bank->PlayMusic(index);
}

}  // namespace session_audio
