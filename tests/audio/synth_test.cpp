#include "audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {
using namespace synth;

// Sign changes per second: twice the pitch of a plain tone.
double CrossingRate(const Buffer& b, std::size_t from, std::size_t to) {
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i)
    if ((b.samples[i - 1] < 0) != (b.samples[i] < 0)) ++crossings;
  return crossings * double(b.rate) / double(to - from);
}

float PeakBetween(const Buffer& b, std::size_t from, std::size_t to) {
  float p = 0;
  for (std::size_t i = from; i < to && i < b.size(); ++i) p = std::max(p, std::abs(b.samples[i]));
  return p;
}

float LargestStep(const Buffer& b) {
  float step = 0;
  for (std::size_t i = 1; i < b.size(); ++i) step = std::max(step, std::abs(b.samples[i] - b.samples[i - 1]));
  return step;
}

TEST(Synth, ToneLastsGatePlusReleaseStartsAndEndsSilentAndStaysWithinGain) {
  for (Wave w : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle, Wave::Noise}) {
    SCOPED_TRACE(int(w));
    Tone t{.wave = w, .hz = 440, .gain = 0.5f, .gate = 0.2f, .env = {0.01f, 0.05f, 0.6f, 0.1f}};
    Buffer b = Render(t);
    EXPECT_EQ(b.size(), std::size_t(std::llround(0.3 * kRate)));
    EXPECT_LT(std::abs(b.samples.front()), 0.01f);  // no jump from silence
    EXPECT_LT(std::abs(b.samples.back()), 0.01f);   // and none into it
    // Band-limited edges overshoot a touch; never by much.
    EXPECT_LE(Peak(b), 0.5f * 1.15f);
    EXPECT_GT(Rms(b), 0.05f);
  }
}

TEST(Synth, EnvelopeRisesHoldsAndReleasesToSilence) {
  const Envelope e{0.01f, 0.1f, 0.5f, 0.2f};
  EXPECT_FLOAT_EQ(e.At(0, 1), 0);
  EXPECT_FLOAT_EQ(e.At(0.005f, 1), 0.5f);   // half-way up the attack
  EXPECT_FLOAT_EQ(e.At(0.01f, 1), 1);       // top of the attack
  EXPECT_FLOAT_EQ(e.At(0.5f, 1), 0.5f);     // sustained
  EXPECT_FLOAT_EQ(e.At(1.0f, 1), 0.5f);     // release starts from the sustain level
  EXPECT_NEAR(e.At(1.1f, 1), 0.125f, 1e-5);  // curved fall: half-way down is a quarter
  EXPECT_FLOAT_EQ(e.At(1.2f, 1), 0);
  // A note let go during its attack releases from where it got to, with no jump.
  EXPECT_NEAR(e.At(0.005f, 0.005f), 0.5f, 1e-5);
}

TEST(Synth, PitchSweepGlidesFromStartToEnd) {
  Buffer b = Render(Tone{.hz = 200, .hzEnd = 800, .gate = 1.0f, .env = {0.001f, 0, 1, 0.001f}});
  const std::size_t tenth = b.size() / 10;
  // An exponential glide averages about 215 Hz over its first tenth and 747 Hz over its last.
  EXPECT_NEAR(CrossingRate(b, 0, tenth), 2 * 215, 30);
  EXPECT_NEAR(CrossingRate(b, b.size() - tenth, b.size()), 2 * 747, 40);
  // A sweep that ends early holds its end pitch.
  Buffer held = Render(Tone{.hz = 200, .hzEnd = 800, .sweepSeconds = 0.1f, .gate = 1.0f,
                            .env = {0.001f, 0, 1, 0.001f}});
  EXPECT_NEAR(CrossingRate(held, held.size() / 2, held.size()), 2 * 800, 20);
}

TEST(Synth, FiltersPassTheirBandAndCutTheRest) {
  struct Case {
    FilterMode mode;
    float cutoff;
    float hz;
    bool passes;
  };
  const Case cases[] = {
      {FilterMode::LowPass, 500, 100, true},   {FilterMode::LowPass, 500, 5000, false},
      {FilterMode::HighPass, 2000, 8000, true}, {FilterMode::HighPass, 2000, 200, false},
      {FilterMode::BandPass, 1000, 1000, true}, {FilterMode::BandPass, 1000, 8000, false},
      {FilterMode::BandPass, 1000, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.mode)) + " at " + std::to_string(c.cutoff) + " Hz, tone " +
                 std::to_string(c.hz));
    Buffer b = Render(Tone{.hz = c.hz, .gate = 0.5f, .env = {0.001f, 0, 1, 0.001f}});
    const float before = Rms(b);
    Filter(b, c.mode, c.cutoff, c.cutoff, c.mode == FilterMode::BandPass ? 2.0f : 0.707f);
    const float ratio = Rms(b) / before;
    if (c.passes)
      EXPECT_NEAR(ratio, 1.0f, 0.3f);  // band-pass included: unity at its centre
    else
      EXPECT_LT(ratio, 0.15f);
  }
}

TEST(Synth, SweptFilterOpensOverTheBuffer) {
  Buffer b = Render(Tone{.wave = Wave::Noise, .hz = 0, .gate = 1.0f, .env = {0.001f, 0, 1, 0.001f}});
  Filter(b, FilterMode::LowPass, 200, 8000);
  // Low-passed noise changes sign more often as the cutoff rises.
  const std::size_t fifth = b.size() / 5;
  EXPECT_LT(CrossingRate(b, 0, fifth) * 4, CrossingRate(b, b.size() - fifth, b.size()));
}

TEST(Synth, MixGrowsTheTargetAndWrappedMixCarriesTheTailToTheStart) {
  Buffer one = Buffer::Silence(0.01);  // 441 samples of 1
  for (float& s : one.samples) s = 1;

  Buffer dst;
  Mix(dst, one, 0.02, 0.5f);
  ASSERT_EQ(dst.size(), 882u + 441u);
  EXPECT_EQ(dst.samples[881], 0);
  EXPECT_EQ(dst.samples[882], 0.5f);

  Buffer loop = Buffer::Silence(0.02);  // 882 samples
  MixWrapped(loop, one, 700);
  EXPECT_EQ(loop.size(), 882u);                     // a loop never grows
  EXPECT_EQ(loop.samples[699], 0);
  EXPECT_EQ(loop.samples[881], 1);
  EXPECT_EQ(loop.samples[0], 1);                    // the part past the end
  EXPECT_EQ(loop.samples[441 - 182 - 1], 1);
  EXPECT_EQ(loop.samples[441 - 182], 0);
}

TEST(Synth, EchoRepeatsAtTheDelayEachQuieter) {
  Buffer click = Buffer::Silence(0.1);
  click.samples[0] = 1;
  Echo(click, 0.1f, 0.5f, 2);
  const std::size_t d = 4410;
  ASSERT_EQ(click.size(), 3 * d);
  EXPECT_FLOAT_EQ(click.samples[d], 0.5f);
  EXPECT_FLOAT_EQ(click.samples[2 * d], 0.25f);

  // In a loop the repeats wrap instead of growing it.
  Buffer loop = Buffer::Silence(0.1);
  loop.samples[d / 2] = 1;
  Echo(loop, 0.1f, 0.5f, 1, true);
  EXPECT_EQ(loop.size(), d);
  EXPECT_FLOAT_EQ(loop.samples[d / 2], 1.5f);  // the repeat came round to the same place
}

TEST(Synth, NormalizeSetsThePeakAndLeavesSilenceAlone) {
  Buffer b = Render(Tone{.wave = Wave::Saw, .hz = 300, .gain = 3.0f, .gate = 0.1f});
  Normalize(b, 0.8f);
  EXPECT_FLOAT_EQ(Peak(b), 0.8f);
  Buffer quiet = Buffer::Silence(0.1);
  Normalize(quiet);
  EXPECT_EQ(Peak(quiet), 0);
}

TEST(Synth, FadeEdgesSilencesBothEnds) {
  Buffer b = Buffer::Silence(0.1);
  for (float& s : b.samples) s = 0.9f;
  FadeEdges(b, 0.004f);
  EXPECT_EQ(b.samples.front(), 0);
  EXPECT_EQ(b.samples.back(), 0);
  EXPECT_EQ(b.samples[b.size() / 2], 0.9f);
}

TEST(Synth, NoteNames) {
  struct Case {
    const char* name;
    int midi;
  };
  const Case cases[] = {{"A4", 69}, {"C4", 60}, {"F#3", 54}, {"Bb5", 82}, {"C0", 12}, {"G9", 127},
                        {"B9", -1}, {"H2", -1}, {"C", -1},  {"C#", -1},  {"C10", -1}, {"", -1},
                        {"c4", -1}, {"A-1", -1}};
  for (const Case& c : cases) EXPECT_EQ(ParseNote(c.name), c.midi) << c.name;
  EXPECT_FLOAT_EQ(NoteHz(69), 440);
  EXPECT_NEAR(NoteHz(60), 261.63f, 0.01f);
}

// A plain voice for sequencer tests: a sine held for the note's length with a short release.
Buffer TestVoice(const NoteEvent& ev) {
  return Render(Tone{.hz = ev.hz > 0 ? ev.hz : 1000, .gain = ev.velocity, .gate = ev.seconds,
                     .env = {0.002f, 0, 1, 0.05f}},
                ev.rate);
}

TEST(Sequencer, LoopHasTheExactLengthAndNotesStartOnTheirSteps) {
  Pattern p{.bpm = 120, .stepsPerBeat = 4, .steps = 16, .tracks = {{TestVoice, ". . . . x . . .", 1}}};
  Buffer loop = RenderLoop(p);
  ASSERT_EQ(loop.size(), std::size_t(std::llround(2.0 * kRate)));  // 16 sixteenths at 120 bpm
  // The track repeats: hits on steps 4 and 12, silence before the first.
  const std::size_t step = std::size_t(0.125 * kRate);
  EXPECT_EQ(PeakBetween(loop, 0, 4 * step), 0);
  auto audibleFrom = [&](std::size_t at) { return PeakBetween(loop, at, at + step / 2); };
  EXPECT_GT(audibleFrom(4 * step), 0.3f);
  EXPECT_GT(audibleFrom(12 * step), 0.3f);
  EXPECT_EQ(audibleFrom(8 * step), 0);
}

TEST(Sequencer, NoteHeldAcrossTheLoopPointJoinsWithoutAClick) {
  // Starts on the last step and is held into the first two: without wrapping, the loop would cut
  // it off at the end and start on silence.
  Pattern p{.bpm = 120, .stepsPerBeat = 4, .steps = 8, .tracks = {{TestVoice, "- - . . . . . A4", 1}}};
  Buffer loop = RenderLoop(p);
  const float seam = std::abs(loop.samples.front() - loop.samples.back());
  // One sample of a 440 Hz sine at this level moves by at most 2π·440/44100 ≈ 0.063.
  EXPECT_LT(seam, 0.07f);
  EXPECT_GT(std::abs(loop.samples[100]), 0.0f);  // the note is sounding at the start
  EXPECT_LE(seam, LargestStep(loop));
}

TEST(Sequencer, ARepeatingTrackSoundsTheSameAsOneWrittenOutInFull) {
  // The short track repeats four times in the loop; its notes ring longer than one repetition.
  Voice ringing = [](const NoteEvent& ev) {
    return Render(Tone{.wave = Wave::Triangle, .hz = ev.hz, .gate = ev.seconds, .env = {0.002f, 0.1f, 0.5f, 0.7f}},
                  ev.rate);
  };
  const std::string once = "C4 - . E4";
  Pattern shortForm{.bpm = 120, .stepsPerBeat = 4, .steps = 16, .tracks = {{ringing, once, 0.5f}}};
  Pattern longForm = shortForm;
  longForm.tracks[0].steps = once + " " + once + " " + once + " " + once;
  const Buffer a = RenderLoop(shortForm);
  const Buffer b = RenderLoop(longForm);
  ASSERT_EQ(a.size(), b.size());
  float worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a.samples[i] - b.samples[i]));
  EXPECT_LT(worst, 1e-5f);
  EXPECT_GT(Peak(a), 0.3f);
}

TEST(Sequencer, HoldsLengthenNotesAndAccentsAreLouder) {
  float seconds[2] = {0, 0};
  float velocity[2] = {0, 0};
  int calls = 0;
  Voice spy = [&](const NoteEvent& ev) {
    if (calls < 2) {
      seconds[calls] = ev.seconds;
      velocity[calls] = ev.velocity;
    }
    ++calls;
    return TestVoice(ev);
  };
  Pattern p{.bpm = 60, .stepsPerBeat = 1, .steps = 4, .tracks = {{spy, "X - - x", 1}}};
  RenderLoop(p);
  EXPECT_FLOAT_EQ(seconds[0], 3);
  EXPECT_FLOAT_EQ(seconds[1], 1);
  EXPECT_GT(velocity[0], velocity[1]);
}

TEST(Sequencer, BadStepIsAnErrorNamingIt) {
  Pattern p{.steps = 4, .tracks = {{TestVoice, "C4 . Q7 .", 1}}};
  try {
    RenderLoop(p);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("\"Q7\" at step 3"), std::string::npos) << e.what();
  }
  EXPECT_THROW(RenderLoop(Pattern{.bpm = 0}), std::invalid_argument);
}

}  // namespace
