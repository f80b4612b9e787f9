/*
 * Hands out the run's two banks and passes them to the objects that play them. Sounds and Music
 * create a bank when no live one exists; sounds and music only look.
 */
#include "audio/AudioBanks.h"

#include "audio/BankSupport.h"

namespace {

template <class Bank>
Bank* Live(const engine::Ref<Bank>& bank) {
  // A bank can still be referenced while its destruction is pending, so a set reference alone does
  // not make it live.
  return bank && !audio_banks::Leaving(*bank) ? bank.get() : nullptr;
}

template <class Bank>
Bank& MakeOrKeep(engine::Ref<Bank>& bank, const char* name) {
  if (Bank* live = Live(bank)) return *live;
  Bank* made = engine::GameObject::Create(name)->AddComponent<Bank>();
  audio_banks::Keep(*made);
  bank = made;
  return *made;
}

}  // namespace

SoundBase& AudioBanks::Sounds() { return MakeOrKeep(sounds_, "SoundBase"); }
MusicBase& AudioBanks::Music() { return MakeOrKeep(music_, "Music"); }
SoundBase* AudioBanks::sounds() const { return Live(sounds_); }
MusicBase* AudioBanks::music() const { return Live(music_); }

void BindBanks(engine::GameObject* root, SoundBase* sounds, MusicBase* music) {
  if (!root) return;
  for (BankUser* user : root->GetComponentsInChildren<BankUser>(true)) {
    user->soundBank = sounds;
    user->musicBank = music;
  }
}
