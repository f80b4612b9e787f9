/*
 * Mixes music clips into a 16-bit device buffer, resampling them as it goes. Play registers a
 * stream at once and leaves fetching the samples to a detached thread, which publishes a pointer
 * that MixInto picks up when it is set. The mutex guards the stream list, while the atomic pointer
 * lets the fetch finish without taking that lock.
 */
#include "platform/sdl/MusicStream.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace sdl {

void MusicStreams::Play(sound::VoiceId voice, const sound::AudioClipPtr& clip, float volume, bool loop) {
  auto samples = std::make_shared<Samples>();
  samples->clip = clip;
  // The clip is kept by `samples`: the thread may outlive this object (a quit while it waits).
  std::thread([samples] {
    static const std::vector<float> nothing;
    const std::vector<float>* data = &nothing;
    try {
      data = &samples->clip->data();
    } catch (...) {
      // The clip could not be made (its maker logs why): the stream stays silent.
    }
    // Null means still waiting, while an empty vector means the fetch failed. The release store
    // pairs with the acquire loads, so the mixer sees finished samples.
    samples->data.store(data, std::memory_order_release);
  }).detach();
  std::lock_guard lock(mutex_);
  // A voice has at most one stream: playing it again replaces the old one and starts from the
  // beginning.
  std::erase_if(streams_, [&](const Stream& s) { return s.voice == voice; });
  streams_.push_back(Stream{voice, std::move(samples), clip->frequency(), std::max(clip->channels(), 1),
                            std::clamp(volume, 0.0f, 1.0f), loop, 0});
}

void MusicStreams::Stop(sound::VoiceId voice) {
  std::lock_guard lock(mutex_);
  std::erase_if(streams_, [&](const Stream& s) { return s.voice == voice; });
}

bool MusicStreams::SetVolume(sound::VoiceId voice, float volume) {
  std::lock_guard lock(mutex_);
  for (Stream& s : streams_)
    if (s.voice == voice) {
      s.volume = std::clamp(volume, 0.0f, 1.0f);
      return true;
    }
  return false;
}

bool MusicStreams::Has(sound::VoiceId voice) const {
  std::lock_guard lock(mutex_);
  return std::any_of(streams_.begin(), streams_.end(), [&](const Stream& s) { return s.voice == voice; });
}

bool MusicStreams::Ready(sound::VoiceId voice) const {
  std::lock_guard lock(mutex_);
  for (const Stream& s : streams_)
    if (s.voice == voice) return s.samples->data.load(std::memory_order_acquire) != nullptr;
  return false;
}

void MusicStreams::MixInto(std::int16_t* out, int frames, int channels, int rate) {
  std::lock_guard lock(mutex_);
  for (Stream& s : streams_) {
    const std::vector<float>* data = s.samples->data.load(std::memory_order_acquire);
    // The position does not move while waiting, so no music is skipped.
    if (!data) continue;
    const std::size_t length = data->size() / static_cast<std::size_t>(s.clipChannels);
    if (length == 0) continue;
    // Linear interpolation between the clip's frames; its first channel for every device channel
    // (the game's clips are mono).
    const double step = static_cast<double>(s.clipRate) / std::max(rate, 1);
    // Clip frames per device frame: a 22050 Hz clip on a 44100 Hz device advances 0.5 each time.
    const float gain = s.volume * 32767.0f;
    for (int f = 0; f < frames; ++f) {
      if (s.position >= static_cast<double>(length)) {
        if (!s.loop) break;
        // The fraction past the end is kept, so a loop does not drift: with 100 frames, 100.25
        // becomes 0.25.
        s.position = std::fmod(s.position, static_cast<double>(length));
      }
      const std::size_t i = static_cast<std::size_t>(s.position);
      const float t = static_cast<float>(s.position - static_cast<double>(i));
      // A loop's last frame blends into its first; a one-shot's last frame is held.
      const std::size_t next = i + 1 < length ? i + 1 : (s.loop ? 0 : i);
      const float a = (*data)[i * s.clipChannels], b = (*data)[next * s.clipChannels];
      const int value = static_cast<int>(std::lround((a + (b - a) * t) * gain));
      for (int c = 0; c < channels; ++c) {
        std::int16_t& o = out[f * channels + c];
        // Adds to what the buffer already holds: 30000 plus 10000 stops at 32767 instead of
        // wrapping round.
        o = static_cast<std::int16_t>(std::clamp(o + value, -32768, 32767));
      }
      s.position += step;
    }
  }
  // Finished one-shots leave here, after which Has returns false. Streams still waiting for
  // samples stay.
  std::erase_if(streams_, [](const Stream& s) {
    const std::vector<float>* data = s.samples->data.load(std::memory_order_acquire);
    return !s.loop && data && s.position >= static_cast<double>(data->size() / static_cast<std::size_t>(s.clipChannels));
  });
}

}  // namespace sdl
