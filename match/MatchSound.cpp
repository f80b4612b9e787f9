#include "match/MatchSound.h"

#include <algorithm>

namespace match_sound {
namespace {
constexpr std::size_t kKeep = 4096;

std::vector<std::string>& log() {
  static std::vector<std::string> requests;
  return requests;
}

void Note(std::string_view name) {
  auto& l = log();
  if (l.size() >= kKeep) l.erase(l.begin(), l.begin() + static_cast<long>(kKeep / 2));
  l.emplace_back(name);
}
}  // namespace

void Play(sound::AudioClipPtr SoundBase::*clip, std::string_view name) {
  Note(name);
  if (SoundBase::Instance) SoundBase::Play(SoundBase::Instance->*clip);
}

void PlayRandom(std::vector<sound::AudioClipPtr> SoundBase::*clips, std::string_view name) {
  Note(name);
  if (SoundBase::Instance) SoundBase::PlayRandom(SoundBase::Instance->*clips);
}

const std::vector<std::string>& Requests() { return log(); }

int RequestCount(std::string_view name) {
  return static_cast<int>(std::count(log().begin(), log().end(), name));
}

void ClearRequests() { log().clear(); }

}  // namespace match_sound
