#pragma once
// The session's sounds and music, played through the banks when they exist; without a bank (tests,
// tools) each call does nothing.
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

// Stop, loop on, play music clip `index` (0 map, 1 level).
inline void Music(int index) {
  if (MusicBase::Instance) MusicBase::Play(index);
}

}  // namespace session_audio
