#pragma once
// Loops of music played straight from their float samples into the device's 16-bit stream, on the
// audio thread: nothing is converted up front (no second copy of a loop in the device's format,
// no conversion on the main thread when a scene starts its music). Until a loop's samples are made
// (on the sound bank's worker) it plays silence and then starts from its beginning.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/AudioClip.h"
#include "platform/sound/AudioSource.h"

namespace sdl {

class MusicStreams {
 public:
  // Starts `clip` looping (or once) as `voice`. Its samples are fetched on a thread of their own,
  // since asking for them may wait for the worker that makes them.
  void Play(sound::VoiceId voice, const sound::AudioClipPtr& clip, float volume, bool loop);
  void Stop(sound::VoiceId voice);
  bool SetVolume(sound::VoiceId voice, float volume);  // false: no such stream
  bool Has(sound::VoiceId voice) const;

  // The audio thread: adds every stream to `out` (frames × channels interleaved samples of 16 bits
  // at `rate` frames a second), saturating.
  void MixInto(std::int16_t* out, int frames, int channels, int rate);

  // Tests: whether the stream's samples have arrived.
  bool Ready(sound::VoiceId voice) const;

 private:
  struct Samples {
    std::atomic<const std::vector<float>*> data{nullptr};
    sound::AudioClipPtr clip;  // keeps the samples alive
  };
  struct Stream {
    sound::VoiceId voice = 0;
    std::shared_ptr<Samples> samples;
    int clipRate = 44100, clipChannels = 1;
    float volume = 1;
    bool loop = true;
    double position = 0;  // in the clip's frames
  };
  mutable std::mutex mutex_;
  std::vector<Stream> streams_;
};

}  // namespace sdl
