#pragma once
// A sound as PCM samples made in code: interleaved frames of `channels` samples at `frequency`
// frames a second, kept as floats in [-1, 1].
#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sound {

class AudioClip {
 public:
  // Null, with an error in the log, when the rate or channel count is unusable or the samples
  // are not whole frames.
  static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                                 int frequency);
  static std::shared_ptr<const AudioClip> FromInt16(std::string name, const std::vector<std::int16_t>& samples,
                                                    int channels, int frequency);
  // A clip whose samples are still being made (on another thread): `make` is called once, on first
  // use of the samples, and may wait for them. With `frames` known, the clip's length needs no
  // samples. Made this way, start-up need not wait for sounds that are not yet played.
  static std::shared_ptr<const AudioClip> Later(std::string name, int channels, int frequency,
                                                std::function<std::vector<float>()> make,
                                                std::optional<std::size_t> frames = std::nullopt);
  // A sine tone with short fades at both ends (no clicks).
  static std::shared_ptr<const AudioClip> Tone(std::string name, float hz, float seconds, float amplitude = 0.5f,
                                               int frequency = 44100);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  std::size_t samples() const {  // frames
    if (frames_) return *frames_;
    return channels_ ? data().size() / static_cast<std::size_t>(channels_) : 0;
  }
  float length() const { return frequency_ ? static_cast<float>(samples()) / frequency_ : 0; }
  // The length when it is known without making the samples (a clip made later, still unmade,
  // whose length was not promised: none). Never waits.
  std::optional<float> lengthIfKnown() const {
    if (!frames_ && make_ && !filled_.load(std::memory_order_acquire)) return std::nullopt;
    return length();
  }
  const std::vector<float>& data() const {
    if (make_) std::call_once(made_, [this] { Fill(); });
    return data_;
  }

 private:
  static bool Usable(const std::string& name, std::size_t samples, int channels, int frequency);
  void Fill() const;
  std::string name_;
  int channels_ = 1;
  int frequency_ = 44100;
  mutable std::vector<float> data_;
  std::function<std::vector<float>()> make_;
  mutable std::once_flag made_;
  mutable std::atomic<bool> filled_{false};
  std::optional<std::size_t> frames_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace sound
