#include "audio/SoundBase.h"

#include <cstdint>
#include <type_traits>

#include "audio/BankSupport.h"
#include "audio/SoundBank.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "services/GameData.h"

namespace {

// Which drop or pop plays is not game state: it draws from its own generator so that sound never
// shifts the board's random sequence (a replay plays the same with or without a sound bank).
std::uint32_t NextPick() {
  static std::uint32_t state = 0x2545F491u;
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

}  // namespace

void SoundBase::Awake() {
  audio_banks::EnsureSource(*this);
  // Clips the scene set stay; the rest come from the synthesised set.
  ForEachEffectField(
      [](const char*, auto& mine, const auto& made) {
        if constexpr (std::is_same_v<std::decay_t<decltype(mine)>, sound::AudioClipPtr>) {
          if (!mine) mine = made;
        } else {
          if (mine.empty()) mine = made;
        }
      },
      *this, GameClips::Get().effects);
}

sound::AudioSource* SoundBase::source() const { return GetComponent<sound::AudioSource>(); }

void SoundBase::Play(const sound::AudioClipPtr& clip) const {
  if (!clip) return;
  if (sound::AudioSource* s = source()) s->PlayOneShot(clip);
}

void SoundBase::PlayRandom(const std::vector<sound::AudioClipPtr>& clips) const {
  if (clips.empty()) return;
  Play(clips[engine::Random::Below(std::uint32_t(clips.size()), NextPick)]);
}

void SoundBase::PlayAt(const std::vector<sound::AudioClipPtr>& clips, int index) const {
  if (index < 0 || std::size_t(index) >= clips.size()) return;
  Play(clips[std::size_t(index)]);
}

void SoundBase::ToggleSound(SoundBase* bank, engine::GameObject* offMarker, bool& soundFlag, RecordStore* store) {
  audio_banks::ToggleVolume(offMarker, bank ? bank->source() : nullptr, soundFlag, store, &GameData::USound, "sound");
}

void SoundBase::RestoreVolume(const GameData& record) {
  if (sound::AudioSource* s = source()) s->volume = audio_banks::ParseVolume(record.USound, "USound");
}
