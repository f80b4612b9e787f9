/*
 * Plays one looping track at a time on the audio source of the bank's own object. Awake makes sure
 * that source exists; the other methods look it up on each call and skip the playback or volume
 * step when it is absent.
 */
#include "audio/MusicBase.h"

#include <string>

#include "audio/BankSupport.h"
#include "audio/SoundBank.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "services/GameData.h"

void MusicBase::Awake() {
  audio_banks::EnsureSource(*this);
  if (music.empty()) music = GameClips::Get().music;
}

sound::AudioSource* MusicBase::source() const { return GetComponent<sound::AudioSource>(); }

void MusicBase::PlayMusic(int index) {
  sound::AudioSource* s = source();
  if (!s) return;
  // Stopping comes before the index check, so a bad index leaves silence instead of the previous
  // track.
  s->Stop();
  if (index < 0 || std::size_t(index) >= music.size()) {
    engine::Debug::LogError("There is no music " + std::to_string(index) + " (the bank has " +
                            std::to_string(music.size()) + "); the music stops.");
    return;
  }
  s->loop = true;
  s->clip = music[std::size_t(index)];
  s->Play();
}

void MusicBase::ToggleMusic(MusicBase* bank, engine::GameObject* offMarker, bool& musicFlag, RecordStore* store) {
  // Without a bank the source is null, yet the flag, marker and record still change.
  audio_banks::ToggleVolume(offMarker, bank ? bank->source() : nullptr, musicFlag, store, &GameData::UMusic, "music");
}

void MusicBase::RestoreVolume(const GameData& record) {
  if (sound::AudioSource* s = source()) s->volume = audio_banks::ParseVolume(record.UMusic, "UMusic");
}
