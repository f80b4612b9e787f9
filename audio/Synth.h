#pragma once
// A small synthesiser for the game's own sounds: oscillators and noise shaped by envelopes, pitch
// sweeps, a state-variable filter, mixing, and a step sequencer for the music loops. Everything is
// mono float PCM in [-1, 1]; the banks turn buffers into clips.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

inline constexpr int kRate = 44100;

struct Buffer {
  std::vector<float> samples;
  int rate = kRate;

  std::size_t size() const { return samples.size(); }
  bool empty() const { return samples.empty(); }
  double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
  std::size_t SampleAt(double secondsFromStart) const;
  static Buffer Silence(double seconds, int rate = kRate);
  // How many samples Silence(seconds, rate) holds.
  static std::size_t SamplesIn(double seconds, int rate = kRate);
};

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// Attack, decay to the sustain level while the note is held, release after it. Decay and release
// fall on a curve rather than a line, which sounds less mechanical on short percussive notes.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.08f;

  // Level at time t of a note held for `gate` seconds.
  float At(float t, float gate) const;
};

// One oscillator voice.
struct Tone {
  Wave wave = Wave::Sine;
  float hz = 440;
  // When set, the pitch moves exponentially from hz to hzEnd over sweepSeconds (0: the whole note).
  float hzEnd = 0;
  float sweepSeconds = 0;
  float duty = 0.5f;  // square waves
  float vibratoHz = 0;
  float vibratoSemitones = 0;
  float gain = 1;
  float gate = 0.1f;  // seconds held before the release starts
  Envelope env;
  std::uint32_t seed = 1;  // noise

  float seconds() const { return gate + env.release; }
};

// Renders the tone's whole length, release included.
Buffer Render(const Tone& tone, int rate = kRate);

enum class FilterMode { LowPass, HighPass, BandPass };

// A resonant state-variable filter; the cutoff glides exponentially from fromHz to toHz across the
// buffer (pass the same value twice for a fixed cutoff). q around 0.7 is flat, higher rings; a
// band-pass has unity gain at its centre and narrows as q rises.
void Filter(Buffer& buf, FilterMode mode, float fromHz, float toHz, float q = 0.707f);

// Adds src into dst starting at atSeconds, growing dst to fit.
void Mix(Buffer& dst, const Buffer& src, double atSeconds, float gain = 1);
// Adds src into a loop starting at sample `at`; whatever runs past the end wraps to the start, so
// a note held across the loop point carries on where the loop begins again.
void MixWrapped(Buffer& loop, const Buffer& src, std::size_t at, float gain = 1);
// Repeats of the signal `delaySeconds` apart, each `feedback` times the last. A one-shot grows by
// the repeats' length; a loop (circular) wraps them around instead.
void Echo(Buffer& buf, float delaySeconds, float feedback, int repeats, bool circular = false);

void Scale(Buffer& buf, float gain);
// Scales so the loudest sample is exactly `peak` (silence stays silence).
void Normalize(Buffer& buf, float peak = 0.89f);
// Short linear fades at both ends so a clip never starts or stops on a jump.
void FadeEdges(Buffer& buf, float seconds = 0.004f);

float Peak(const Buffer& buf);
float Rms(const Buffer& buf);

// Equal-tempered pitch of a MIDI note (69 = A4 = 440 Hz).
float NoteHz(float midi);
// "C4", "F#3", "Bb5" → MIDI number; -1 when the text is not a note name.
int ParseNote(std::string_view name);

// A step sequencer. A track's steps are space-separated tokens, one per step: a note name starts a
// note, "x" starts a hit at the voice's own pitch (drums) and "X" an accented one, "-" holds the
// previous note one more step, "." is a rest. A track shorter than the pattern repeats.
struct NoteEvent {
  float hz = 0;        // 0 for a hit
  float seconds = 0;   // held length
  float velocity = 1;
  int rate = kRate;
};
using Voice = std::function<Buffer(const NoteEvent&)>;

struct Track {
  Voice voice;
  std::string steps;
  float gain = 1;
};

struct Pattern {
  float bpm = 120;
  int stepsPerBeat = 4;
  int steps = 64;  // length of the loop
  std::vector<Track> tracks;

  double stepSeconds() const { return 60.0 / bpm / stepsPerBeat; }
  double seconds() const { return stepSeconds() * steps; }
};

// Renders exactly one loop of the pattern; tails of late notes wrap to the start, so played end to
// start the loop joins without a seam. Throws std::invalid_argument on a bad step token.
Buffer RenderLoop(const Pattern& pattern, int rate = kRate);

}  // namespace synth
