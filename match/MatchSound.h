#pragma once
// Sounds of the match engine, requested from the sound bank by clip name. Without a bank (tests,
// tools) nothing plays, but every request is still noted so that tests can see it was made.
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundBase.h"

namespace match_sound {

// One-shot of a clip field of the bank.
void Play(sound::AudioClipPtr SoundBase::*clip, std::string_view name);
// One-shot of a random element of a clip-list field (destroy, drop).
void PlayRandom(std::vector<sound::AudioClipPtr> SoundBase::*clips, std::string_view name);

// The names requested so far (the most recent few thousand), oldest first.
const std::vector<std::string>& Requests();
int RequestCount(std::string_view name);
void ClearRequests();

}  // namespace match_sound
