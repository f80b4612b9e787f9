/*
 * Keeps the live music bank and plays its looping clips, while the volume functions work on
 * whatever source the object named "Music" carries. Awake must have registered a bank before the
 * static Play has any effect. Toggling and restoring the volume do not go through Instance.
 */
#include "audio/MusicBase.h"

#include <string>

#include "audio/BankSupport.h"
#include "audio/SoundBank.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "services/GameData.h"

MusicBase* MusicBase::Instance = nullptr;

namespace {

sound::AudioSource* MusicSource() {
  engine::GameObject* obj = engine::GameObject::Find("Music");
  return obj ? obj->GetComponent<sound::AudioSource>() : nullptr;
}

}  // namespace

MusicBase::~MusicBase() {
  // The comparison matters for a rejected duplicate: its destruction must not clear the pointer to
  // the bank that stays.
  if (Instance == this) Instance = nullptr;
}

void MusicBase::Awake() {
  audio_banks::EnsureSource(*this);
  if (!audio_banks::Register(*this, Instance)) return;
  Instance = this;
  // Clips already assigned before Awake are kept.
  if (music.empty()) music = GameClips::Get().music;
}

void MusicBase::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

sound::AudioSource* MusicBase::source() const { return GetComponent<sound::AudioSource>(); }

void MusicBase::PlayMusic(int index) {
  sound::AudioSource* s = source();
  if (!s) return;
  // Stopping comes before the index check, so a bad index ends in silence instead of leaving the
  // previous loop running.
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

void MusicBase::Play(int index) {
  if (Instance) Instance->PlayMusic(index);
}

void MusicBase::ToggleMusic(engine::GameObject* offMarker, bool& musicFlag) {
  audio_banks::ToggleVolume(offMarker, MusicSource(), musicFlag, &GameData::UMusic, "music");
}

void MusicBase::RestoreVolume(const GameData& record) {
  if (sound::AudioSource* s = MusicSource()) s->volume = audio_banks::ParseVolume(record.UMusic, "UMusic");
}
