/*
 * Builds sound clips either from samples at hand or from a function that delivers them later. Both
 * ways check the format first, and samples are brought into [-1, 1] before they are stored. A
 * deferred clip runs its function through data(), under a once flag, and Fill then publishes that
 * the samples are there so that lengthIfKnown() can answer without waiting.
 */
#include "platform/sound/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace sound {

namespace {
void Clean(std::vector<float>& samples) {
  // The finite test comes first because clamp would let NaN through; infinities become silence,
  // not full volume.
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}
}  // namespace

bool AudioClip::Usable(const std::string& name, std::size_t samples, int channels, int frequency) {
  // The channel range is tested before the modulo, which would otherwise divide by zero.
  if (channels >= 1 && channels <= 8 && frequency >= 1000 && frequency <= 384000 &&
      samples % static_cast<std::size_t>(channels) == 0)
    return true;
  engine::Debug::LogError("Audio clip \"" + name + "\": " + std::to_string(samples) + " samples, " +
                          std::to_string(channels) + " channels at " + std::to_string(frequency) +
                          " Hz is not a usable clip.");
  return false;
}

AudioClipPtr AudioClip::Create(std::string name, std::vector<float> samples, int channels, int frequency) {
  if (!Usable(name, samples.size(), channels, frequency)) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  Clean(samples);
  clip->data_ = std::move(samples);
  return clip;
}

AudioClipPtr AudioClip::Later(std::string name, int channels, int frequency, std::function<std::vector<float>()> make,
                              std::optional<std::size_t> frames) {
  // The sample count is not known yet, so 0 passes the whole-frames test here and Fill checks the
  // real count.
  if (!make || !Usable(name, 0, channels, frequency)) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->make_ = std::move(make);
  clip->frames_ = frames;
  return clip;
}

void AudioClip::Fill() const {
  // Declared first and so destroyed last: the flag is set after data_ is written on either return,
  // and its release pairs with the acquire in lengthIfKnown().
  struct Filled {
    std::atomic<bool>& flag;
    ~Filled() { flag.store(true, std::memory_order_release); }
  } filled{filled_};
  std::vector<float> samples = make_();
  const std::size_t expected = frames_ ? *frames_ * static_cast<std::size_t>(channels_) : samples.size();
  // A clip whose length was promised keeps it: a wrong count is an error, and the clip stays silent.
  if (samples.size() != expected || !Usable(name_, samples.size(), channels_, frequency_)) {
    if (samples.size() != expected) engine::Debug::LogError("Audio clip \"" + name_ + "\" came out with the wrong length.");
    // Silence in whole frames: 100 promised stereo frames give 200 zeros whatever arrived, while 7
    // stereo samples with no promise give 6.
    data_.assign(expected - expected % static_cast<std::size_t>(channels_), 0.0f);
    return;
  }
  Clean(samples);
  data_ = std::move(samples);
}

AudioClipPtr AudioClip::FromInt16(std::string name, const std::vector<std::int16_t>& samples, int channels,
                                  int frequency) {
  std::vector<float> f(samples.size());
  // Dividing by 32768 maps -32768 to exactly -1 and keeps 32767 just below 1.
  std::transform(samples.begin(), samples.end(), f.begin(), [](std::int16_t s) { return s / 32768.0f; });
  return Create(std::move(name), std::move(f), channels, frequency);
}

AudioClipPtr AudioClip::Tone(std::string name, float hz, float seconds, float amplitude, int frequency) {
  const auto n = static_cast<std::size_t>(std::max(0.0f, seconds) * frequency);
  // Fades last 10 ms (441 samples at 44100 Hz) but at most half the tone, so they do not overlap.
  // With fewer than two samples fade is 0, and neither division below is reached.
  const std::size_t fade = std::min<std::size_t>(n / 2, static_cast<std::size_t>(frequency * 0.01f));
  std::vector<float> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    float env = 1.0f;
    if (i < fade) env = static_cast<float>(i) / fade;
    if (n - 1 - i < fade) env = std::min(env, static_cast<float>(n - 1 - i) / fade);
    s[i] = amplitude * env * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / frequency);
  }
  return Create(std::move(name), std::move(s), 1, frequency);
}

}  // namespace sound
