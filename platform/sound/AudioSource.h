#pragma once
// Audio sources and where their sound goes. A source plays one clip at a time (Play, Stop, loop,
// volume) plus any number of one-shot plays that overlap freely. The sound model is SDL-free: it
// tells an AudioOutput what to play; the headless output records the requests, the SDL output
// mixes them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/sound/AudioClip.h"

namespace sound {

using VoiceId = std::uint64_t;

struct PlayRequest {
  VoiceId voice = 0;
  AudioClipPtr clip;
  float volume = 1;  // already multiplied by the listener volume and mute
  bool loop = false;
  bool oneShot = false;
  std::string source;  // the source object's name, for logs and tests
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Play(const PlayRequest& request) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
};

// What the headless output heard.
struct AudioEvent {
  enum class Kind { Play, Stop, Volume };
  Kind kind = Kind::Play;
  double time = 0;  // unscaled seconds
  VoiceId voice = 0;
  std::string clip;
  std::string source;
  float volume = 1;
  bool loop = false;
  bool oneShot = false;
};

class RecordingAudioOutput : public AudioOutput {
 public:
  void Play(const PlayRequest& r) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  const std::vector<AudioEvent>& events() const { return events_; }
  // Plays of this clip so far.
  int PlayCount(const std::string& clip) const;
  void Clear() { events_.clear(); }

 private:
  void Add(AudioEvent e);
  std::vector<AudioEvent> events_;
};

class Audio {
 public:
  // Where sources send their sound; the recorder until a backend installs its output. A device
  // installed late (after the first picture) is handed the looping clips already playing.
  static AudioOutput& output();
  static void SetOutput(std::shared_ptr<AudioOutput> out);
  // The recorder that is the output by default (also kept when another output is set).
  static RecordingAudioOutput& recorder();
  // Scales every source (0 silences everything).
  static float listenerVolume();
  static void SetListenerVolume(float v);
};

class AudioSource : public engine::Behaviour {
 public:
  AudioSource();
  ~AudioSource() override;

  AudioClipPtr clip;
  float volume = 1.0f;  // 0..1; changes reach a playing clip within a frame
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;  // plays the clip when shown

  void Play();
  void Stop();
  // Plays clip over whatever this source is playing; volumeScale multiplies the source's volume.
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
  // The main clip is playing (a looping clip until stopped; otherwise for its length in real time).
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

  // Sends volume changes of playing sources to the output (a system does this every frame).
  static void SyncAll();
  // Plays every looping clip that is playing again on the current output, from its start.
  static void ReplayLoops();

 private:
  float EffectiveVolume(float scale = 1.0f) const;
  VoiceId voice_ = 0;
  double startedAt_ = 0;
  float sentVolume_ = -1;
  struct OneShot {
    VoiceId voice;
    AudioClipPtr clip;
    double start;
    // Its end, once the clip's length is known (a clip still being made does not hold up the play).
    std::optional<double> End() const;
  };
  std::vector<OneShot> oneShots_;
};

}  // namespace sound
