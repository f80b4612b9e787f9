#pragma once
// A sound as PCM samples made in code: interleaved frames of `channels` samples at `frequency`
// frames a second, kept as floats in [-1, 1].
#include <cstdint>
#include <memory>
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
  // A sine tone with short fades at both ends (no clicks).
  static std::shared_ptr<const AudioClip> Tone(std::string name, float hz, float seconds, float amplitude = 0.5f,
                                               int frequency = 44100);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  std::size_t samples() const { return channels_ ? data_.size() / channels_ : 0; }  // frames
  float length() const { return frequency_ ? static_cast<float>(samples()) / frequency_ : 0; }
  const std::vector<float>& data() const { return data_; }

 private:
  std::string name_;
  int channels_ = 1;
  int frequency_ = 44100;
  std::vector<float> data_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace sound
