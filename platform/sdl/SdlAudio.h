#pragma once
// Plays the sound model's requests through SDL_mixer (loaded when the device opens). Short clips are
// converted to the device's format once and kept, each voice on a mixer channel for as long as it
// plays; loops (the music) are streamed from their own samples on the audio thread.
#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/MusicStream.h"
#include "platform/sound/AudioSource.h"

namespace sdl {

class SdlAudioOutput : public sound::AudioOutput {
 public:
  // Null, with the reason in `error`, when no sound device opens.
  static std::shared_ptr<SdlAudioOutput> Open(std::string& error);
  ~SdlAudioOutput() override;

  void Play(const sound::PlayRequest& r) override;
  void Stop(sound::VoiceId voice) override;
  void SetVolume(sound::VoiceId voice, float volume) override;

  // Converts a clip to the device's format (exposed for tests).
  Mix_Chunk* Chunk(const sound::AudioClipPtr& clip);

 private:
  SdlAudioOutput() = default;
  struct Converted {
    sound::AudioClipPtr clip;  // kept so the pointer key stays unique
    Mix_Chunk* chunk = nullptr;
    std::vector<Uint8> bytes;
  };
  int ChannelOf(sound::VoiceId voice) const;
  static void MixStreams(void* self, Uint8* stream, int bytes);
  int frequency_ = 44100, channels_ = 1;
  Uint16 format_ = AUDIO_S16SYS;
  std::unordered_map<const sound::AudioClip*, Converted> chunks_;
  std::unordered_map<sound::VoiceId, int> voiceChannel_;
  std::vector<sound::VoiceId> channelVoice_;
  MusicStreams streams_;
  bool streaming_ = false;  // the device takes 16-bit samples, as the streams write
  // The recorder still hears everything, so a run with sound can be checked like a headless one.
  sound::RecordingAudioOutput& recorder_ = sound::Audio::recorder();
};

}  // namespace sdl
