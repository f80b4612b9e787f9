#pragma once
// The session's sounds and music, played through the banks when they exist; without a bank (tests,
// tools) each call does nothing.
#include <string_view>
#include <vector>

#include "audio/MusicBase.h"
#include "audio/SoundBase.h"

namespace session_audio {

inline void Play(sound::AudioClipPtr SoundBase::*clip) {
  if (SoundBase::Instance) SoundBase::Play(SoundBase::Instance->*clip);
}

inline void PlayAt(std::vector<sound::AudioClipPtr> SoundBase::*clips, int index) {
  if (SoundBase::Instance) SoundBase::PlayAt(SoundBase::Instance->*clips, index);
}

inline void PlayRandom(std::vector<sound::AudioClipPtr> SoundBase::*clips) {
  if (SoundBase::Instance) SoundBase::PlayRandom(SoundBase::Instance->*clips);
}

// The clips the board and the match engine ask for by name; false for a name the bank lacks.
bool PlayNamed(std::string_view clip);

// Stop, loop on, play music clip `index` (0 map, 1 level).
inline void Music(int index) {
  if (MusicBase::Instance) MusicBase::Play(index);
}

}  // namespace session_audio
