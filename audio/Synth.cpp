#include "audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

namespace synth {
namespace {

constexpr double kTau = 6.283185307179586;

// std::sin per sample is the one thing that would make start-up synthesis slow: a table with
// linear interpolation is far below audible error (about 3e-7 at this size).
constexpr int kSineSize = 4096;
const std::array<float, kSineSize + 1>& SineTable() {
  static const auto table = [] {
    std::array<float, kSineSize + 1> t{};
    for (int i = 0; i <= kSineSize; ++i) t[i] = float(std::sin(kTau * i / kSineSize));
    return t;
  }();
  return table;
}

// phase in turns, [0, 1)
inline float SinTurns(double phase) {
  const auto& t = SineTable();
  const double x = phase * kSineSize;
  const int i = int(x);
  const float f = float(x - i);
  return t[i] + (t[i + 1] - t[i]) * f;
}

// Softens the step of a naive square or saw so high notes don't alias into harsh buzz.
inline float PolyBlep(double t, double dt) {
  if (dt <= 0) return 0;
  if (t < dt) {
    t /= dt;
    return float(t + t - t * t - 1.0);
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return float(t * t + t + t + 1.0);
  }
  return 0;
}

struct NoiseSource {
  std::uint32_t state;
  explicit NoiseSource(std::uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state) / 2147483648.0f - 1.0f;
  }
};

std::vector<std::string_view> SplitSteps(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '|'))
      ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\n' && text[j] != '|')
      ++j;
    if (j > i) out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

std::size_t Buffer::SampleAt(double secondsFromStart) const {
  if (secondsFromStart <= 0) return 0;
  return std::size_t(std::llround(secondsFromStart * rate));
}

std::size_t Buffer::SamplesIn(double seconds, int rate) {
  return seconds > 0 ? std::size_t(std::llround(seconds * rate)) : 0;
}

Buffer Buffer::Silence(double seconds, int rate) {
  Buffer b;
  b.rate = rate;
  b.samples.assign(SamplesIn(seconds, rate), 0.0f);
  return b;
}

float Envelope::At(float t, float gate) const {
  if (t < 0) return 0;
  auto held = [&](float u) {
    const float a = std::max(attack, 0.001f);  // never a jump from silence
    if (u < a) return u / a;
    const float d = u - a;
    if (decay <= 0 || d >= decay) return sustain;
    const float x = 1.0f - d / decay;
    return sustain + (1.0f - sustain) * x * x;
  };
  if (t < gate) return held(t);
  const float r = t - gate;
  if (release <= 0 || r >= release) return 0;
  const float x = 1.0f - r / release;
  return held(gate) * x * x;
}

namespace {

// The envelope of a whole note, segment by segment: the same curve as Envelope::At without its
// branches in the per-sample loop.
void FillEnvelope(float* out, std::size_t n, const Envelope& env, float gate, int rate) {
  const float a = std::max(env.attack, 0.001f);
  const double invRate = 1.0 / rate;
  auto sampleOf = [&](double seconds) { return std::min(n, std::size_t(std::max(0.0, std::ceil(seconds * rate)))); };
  const std::size_t gateEnd = sampleOf(gate);
  const std::size_t attackEnd = std::min(gateEnd, sampleOf(a));
  const std::size_t decayEnd = std::min(gateEnd, sampleOf(double(a) + std::max(env.decay, 0.0f)));
  std::size_t i = 0;
  for (; i < attackEnd; ++i) out[i] = float(i * invRate) / a;
  if (env.decay > 0) {
    const float inv = 1.0f / env.decay;
    for (; i < decayEnd; ++i) {
      const float x = 1.0f - (float(i * invRate) - a) * inv;
      out[i] = env.sustain + (1.0f - env.sustain) * x * x;
    }
  }
  for (; i < gateEnd; ++i) out[i] = env.sustain;
  if (i >= n) return;
  const float from = env.At(gate, gate + 1.0f);  // the level the release starts from
  const float invRel = env.release > 0 ? 1.0f / env.release : 0.0f;
  for (; i < n; ++i) {
    const float r = float(i * invRate) - gate;
    const float x = std::max(0.0f, 1.0f - r * invRel);
    out[i] = from * x * x;
  }
}

}  // namespace

Buffer Render(const Tone& tone, int rate) {
  Buffer out = Buffer::Silence(tone.seconds(), rate);
  const std::size_t n = out.size();
  if (n == 0) return out;
  float* dst = out.samples.data();
  FillEnvelope(dst, n, tone.env, tone.gate, rate);

  const double sweepLen = tone.sweepSeconds > 0 ? tone.sweepSeconds : tone.seconds();
  const bool sweeping = tone.hzEnd > 0 && tone.hz > 0 && tone.hzEnd != tone.hz;
  // Multiplying by a fixed ratio each sample is an exponential glide without a pow() per sample.
  const double ratio = sweeping ? std::pow(double(tone.hzEnd) / tone.hz, 1.0 / (sweepLen * rate)) : 1.0;
  const std::size_t sweepEnd = sweeping ? std::min(n, std::size_t(sweepLen * rate)) : 0;
  const bool vibrato = tone.vibratoHz > 0 && tone.vibratoSemitones != 0;
  const double vibStep = double(tone.vibratoHz) / rate;
  const double vibDepth = tone.vibratoSemitones / 12.0 * 0.6931471805599453;  // semitones → ln ratio

  // One loop per wave so the per-sample body has no switch in it. Vibrato moves slowly enough
  // to be applied once per short block.
  const float gain = tone.gain;
  const double invRate = 1.0 / rate;
  auto run = [&](auto oscillator) {
    constexpr std::size_t kBlock = 32;
    double dt = tone.hz * invRate;  // phase step without vibrato
    double phase = 0, vibPhase = 0;
    for (std::size_t start = 0; start < n; start += kBlock) {
      double vib = 1.0;
      if (vibrato) {
        // e^x for the tiny x of a vibrato, to second order.
        const double x = vibDepth * SinTurns(vibPhase);
        vib = 1.0 + x + 0.5 * x * x;
        vibPhase += vibStep * kBlock;
        vibPhase -= std::floor(vibPhase);
      }
      const std::size_t stop = std::min(n, start + kBlock);
      for (std::size_t i = start; i < stop; ++i) {
        const double step = dt * vib;
        dst[i] *= oscillator(phase, step) * gain;
        phase += step;
        if (phase >= 1.0) {
          phase -= std::floor(phase);
          oscillator.Wrap();
        }
        if (i < sweepEnd) dt *= ratio;
      }
    }
  };

  struct SineOsc {
    float operator()(double p, double) const { return SinTurns(p); }
    void Wrap() {}
  };
  struct SquareOsc {
    double duty;
    float operator()(double p, double dt) const {
      double q = p + 1.0 - duty;
      if (q >= 1.0) q -= 1.0;
      return (p < duty ? 1.0f : -1.0f) + PolyBlep(p, dt) - PolyBlep(q, dt);
    }
    void Wrap() {}
  };
  struct SawOsc {
    float operator()(double p, double dt) const { return float(2.0 * p - 1.0) - PolyBlep(p, dt); }
    void Wrap() {}
  };
  struct TriangleOsc {
    float operator()(double p, double) const {
      double q = p + 0.25;
      if (q >= 1.0) q -= 1.0;
      return float(1.0 - 4.0 * std::abs(q - 0.5));
    }
    void Wrap() {}
  };
  // Pitched noise: random points at the tone's rate joined by lines; unpitched: plain white noise.
  struct NoiseOsc {
    NoiseSource src;
    bool pitched;
    float prev, next;
    NoiseOsc(std::uint32_t seed, bool isPitched) : src(seed), pitched(isPitched), prev(src.Next()), next(src.Next()) {}
    float operator()(double p, double) {
      if (!pitched) return src.Next();
      return prev + (next - prev) * float(p);
    }
    void Wrap() {
      prev = next;
      next = src.Next();
    }
  };

  switch (tone.wave) {
    case Wave::Sine: run(SineOsc{}); break;
    case Wave::Square: run(SquareOsc{std::clamp(double(tone.duty), 0.01, 0.99)}); break;
    case Wave::Saw: run(SawOsc{}); break;
    case Wave::Triangle: run(TriangleOsc{}); break;
    case Wave::Noise: run(NoiseOsc(tone.seed, tone.hz > 0)); break;
  }
  return out;
}

void Filter(Buffer& buf, FilterMode mode, float fromHz, float toHz, float q) {
  const std::size_t n = buf.size();
  if (n == 0) return;
  const float nyquistSafe = 0.45f * float(buf.rate);
  auto clampHz = [&](float hz) { return std::clamp(hz, 10.0f, nyquistSafe); };
  fromHz = clampHz(fromHz);
  toHz = clampHz(toHz);
  const bool sweeping = fromHz != toHz;
  const float k = 1.0f / std::max(q, 0.05f);

  // Trapezoidal state-variable filter: stays stable while the cutoff moves. Coefficients are
  // refreshed every few samples; tan() per sample would cost more than the rest of the filter.
  constexpr std::size_t kBlock = 32;
  const double blockRatio = sweeping ? std::pow(double(toHz) / fromHz, double(kBlock) / double(n)) : 1.0;
  auto run = [&](auto output) {
    float ic1 = 0, ic2 = 0;
    double hz = fromHz;
    float* x = buf.samples.data();
    for (std::size_t start = 0; start < n; start += kBlock) {
      const double g = std::tan(kTau * 0.5 * hz / buf.rate);
      const float a1 = float(1.0 / (1.0 + g * (g + k)));
      const float a2 = float(g) * a1;
      const float a3 = float(g) * a2;
      const std::size_t stop = std::min(n, start + kBlock);
      for (std::size_t i = start; i < stop; ++i) {
        const float v0 = x[i];
        const float v3 = v0 - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        x[i] = output(v0, v1, v2);
      }
      if (sweeping) hz = std::min(double(nyquistSafe), hz * blockRatio);
    }
  };
  switch (mode) {
    case FilterMode::LowPass: run([](float, float, float low) { return low; }); break;
    case FilterMode::HighPass: run([k](float in, float band, float low) { return in - k * band - low; }); break;
    case FilterMode::BandPass: run([k](float, float band, float) { return k * band; }); break;
  }
}

void Mix(Buffer& dst, const Buffer& src, double atSeconds, float gain) {
  if (src.empty()) return;
  long long at = std::llround(atSeconds * dst.rate);
  std::size_t skip = 0;
  if (at < 0) {
    skip = std::size_t(-at);
    at = 0;
    if (skip >= src.size()) return;
  }
  const std::size_t start = std::size_t(at);
  const std::size_t count = src.size() - skip;
  if (dst.samples.size() < start + count) dst.samples.resize(start + count, 0.0f);
  for (std::size_t i = 0; i < count; ++i) dst.samples[start + i] += src.samples[skip + i] * gain;
}

void MixWrapped(Buffer& loop, const Buffer& src, std::size_t at, float gain) {
  const std::size_t n = loop.size();
  if (n == 0 || src.empty()) return;
  std::size_t pos = at % n;
  std::size_t i = 0;
  while (i < src.size()) {
    const std::size_t run = std::min(src.size() - i, n - pos);
    for (std::size_t j = 0; j < run; ++j) loop.samples[pos + j] += src.samples[i + j] * gain;
    i += run;
    pos = 0;
  }
}

void Echo(Buffer& buf, float delaySeconds, float feedback, int repeats, bool circular) {
  const std::size_t n = buf.size();
  const std::size_t d = std::size_t(std::llround(double(delaySeconds) * buf.rate));
  if (n == 0 || d == 0 || repeats <= 0) return;
  if (circular) {
    const Buffer dry = buf;
    float g = 1;
    for (int r = 1; r <= repeats; ++r) {
      g *= feedback;
      MixWrapped(buf, dry, d * std::size_t(r), g);
    }
    return;
  }
  // Every repeat reads an earlier sample than the one it adds to: walking backwards, those are
  // still dry, so no copy is needed.
  buf.samples.resize(n + d * std::size_t(repeats), 0.0f);
  float* x = buf.samples.data();
  for (std::size_t i = buf.size(); i-- > d;) {
    float g = 1, add = 0;
    for (int r = 1; r <= repeats; ++r) {
      g *= feedback;
      const std::size_t back = d * std::size_t(r);
      if (back > i) break;
      if (i - back < n) add += g * x[i - back];
    }
    x[i] += add;
  }
}

void Scale(Buffer& buf, float gain) {
  for (float& s : buf.samples) s *= gain;
}

void Normalize(Buffer& buf, float peak) {
  const float p = Peak(buf);
  if (p > 0) Scale(buf, peak / p);
}

void FadeEdges(Buffer& buf, float seconds) {
  const std::size_t n = buf.size();
  const std::size_t f = std::min(n / 2, std::size_t(std::llround(double(seconds) * buf.rate)));
  if (f == 0) return;
  for (std::size_t i = 0; i < f; ++i) {
    const float g = float(i) / float(f);
    buf.samples[i] *= g;
    buf.samples[n - 1 - i] *= g;
  }
}

float Peak(const Buffer& buf) {
  float p = 0;
  for (float s : buf.samples) p = std::max(p, std::abs(s));
  return p;
}

float Rms(const Buffer& buf) {
  if (buf.empty()) return 0;
  double sum = 0;
  for (float s : buf.samples) sum += double(s) * s;
  return float(std::sqrt(sum / double(buf.size())));
}

float NoteHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

int ParseNote(std::string_view name) {
  if (name.size() < 2) return -1;
  static constexpr int kOffsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return -1;
  int semitone = kOffsets[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  if (i >= name.size() || i + 1 < name.size()) return -1;  // a single octave digit, 0-9
  if (name[i] < '0' || name[i] > '9') return -1;
  const int octave = name[i] - '0';
  const int midi = (octave + 1) * 12 + semitone;
  return midi >= 0 && midi <= 127 ? midi : -1;
}

namespace {

// Mixes one pass of `steps` steps of a track into `out` (one pass long), tails wrapping to its start.
void RenderTrack(const Track& track, const std::vector<std::string_view>& tokens, int steps,
                 double stepSeconds, Buffer& out) {
  const double stepSamples = stepSeconds * out.rate;
  auto tokenAt = [&](int step) { return tokens[std::size_t(step) % tokens.size()]; };
  // Notes repeat a lot within a loop; render each distinct one once.
  std::map<std::tuple<float, int, float>, Buffer> cache;
  for (int s = 0; s < steps; ++s) {
    const std::string_view tok = tokenAt(s);
    if (tok == "." || tok == "-") continue;
    int held = 1;
    while (held < steps && tokenAt((s + held) % steps) == "-") ++held;  // holds may wrap the loop

    NoteEvent ev;
    ev.rate = out.rate;
    ev.seconds = float(held * stepSeconds);
    if (tok == "x" || tok == "X") {
      ev.velocity = tok == "X" ? 1.0f : 0.6f;
    } else {
      ev.hz = NoteHz(float(ParseNote(tok)));
    }
    auto key = std::make_tuple(ev.hz, held, ev.velocity);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, track.voice(ev)).first;
    MixWrapped(out, it->second, std::size_t(std::llround(s * stepSamples)), track.gain);
  }
}

}  // namespace

Buffer RenderLoop(const Pattern& pattern, int rate) {
  if (pattern.steps <= 0 || pattern.bpm <= 0 || pattern.stepsPerBeat <= 0)
    throw std::invalid_argument("music pattern needs a positive length, tempo and step size");
  const double stepSeconds = pattern.stepSeconds();
  const double stepSamples = stepSeconds * rate;
  Buffer loop = Buffer::Silence(pattern.seconds(), rate);
  const int steps = pattern.steps;

  for (std::size_t t = 0; t < pattern.tracks.size(); ++t) {
    const Track& track = pattern.tracks[t];
    const auto tokens = SplitSteps(track.steps);
    if (tokens.empty() || !track.voice) continue;
    for (int s = 0; s < steps; ++s) {
      const std::string_view tok = tokens[std::size_t(s) % tokens.size()];
      if (tok != "." && tok != "-" && tok != "x" && tok != "X" && ParseNote(tok) < 0)
        throw std::invalid_argument("music track " + std::to_string(t + 1) + ": bad step \"" +
                                    std::string(tok) + "\" at step " + std::to_string(s + 1));
    }

    // A track that repeats within the loop is periodic: one repetition, wrapped on itself, tiled
    // across the loop is the same sound for much less mixing. Only when a repetition is a whole
    // number of samples, so the tiles land exactly where the notes would.
    const int period = int(tokens.size());
    const double periodSamples = period * stepSamples;
    if (period < steps && steps % period == 0 && periodSamples == std::floor(periodSamples)) {
      Buffer once = Buffer::Silence(0, rate);
      once.samples.assign(std::size_t(periodSamples), 0.0f);
      RenderTrack(track, tokens, period, stepSeconds, once);
      for (int k = 0; k < steps / period; ++k) MixWrapped(loop, once, std::size_t(k) * once.size());
    } else {
      RenderTrack(track, tokens, steps, stepSeconds, loop);
    }
  }
  return loop;
}

}  // namespace synth
