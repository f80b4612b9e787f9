/*
 * Measures the synthesised effect and music buffers, then checks the named clips the game plays.
 * The helpers reduce a buffer to loudness windows, a count of separate bursts or a rate of sign
 * changes, so tests can set bounds on length, level and pitch instead of comparing exact samples.
 * The effects are rendered once and shared by the tests, which only read them.
 */
#include "audio/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {
using namespace synth;

// The static local is filled on the first call, so later tests reuse the same buffers without
// synthesising them again.
const EffectSounds& Effects() {
  static const EffectSounds fx = SynthesizeEffects();
  return fx;
}

// Loudness in 5 ms windows, for counting separate sounds in a clip.
std::vector<float> Envelope(const Buffer& b) {
  // At 44100 Hz this is 220.5, cut down to 220 samples. A last window that is not full is left out
  // by the loop below.
  const std::size_t w = std::size_t(b.rate * 0.005);
  std::vector<float> out;
  for (std::size_t i = 0; i + w <= b.size(); i += w) {
    float p = 0;
    for (std::size_t j = i; j < i + w; ++j) p = std::max(p, std::abs(b.samples[j]));
    out.push_back(p);
  }
  return out;
}

// Two thresholds keep a wavering sound from counting twice. With on 0.2 and off 0.02, the levels
// 0.3, 0.1, 0.3, 0.01, 0.3 make two bursts, because 0.1 is not low enough to end the first.
int Bursts(const Buffer& b, float on, float off) {
  int count = 0;
  bool sounding = false;
  for (float level : Envelope(b)) {
    if (!sounding && level > on) {
      ++count;
      sounding = true;
    } else if (sounding && level < off) {
      sounding = false;
    }
  }
  return count;
}

// Sign changes per second, which is twice the pitch for a plain tone. The range must not be empty
// and must lie within the buffer.
double CrossingRate(const Buffer& b, std::size_t from, std::size_t to) {
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i)
    if ((b.samples[i - 1] < 0) != (b.samples[i] < 0)) ++crossings;
  return crossings * double(b.rate) / double(to - from);
}

TEST(SoundBank, EveryEffectIsAudibleUnclippedAndStartsAndEndsInSilence) {
  const auto all = Effects().All();
  ASSERT_FALSE(all.empty());
  for (const auto& [name, b] : all) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(b->empty());
    EXPECT_EQ(b->rate, kRate);
    EXPECT_LE(Peak(*b), 0.9f);   // headroom: several effects overlap in one frame
    EXPECT_GE(Peak(*b), 0.5f);
    EXPECT_GT(Rms(*b), 0.03f);   // not a whisper
    // A clip that began or ended away from zero would jump from or to silence, which is heard as a
    // click.
    EXPECT_LT(std::abs(b->samples.front()), 1e-3f);
    EXPECT_LT(std::abs(b->samples.back()), 1e-3f);
    EXPECT_LE(b->seconds(), 3.0);
    for (float s : b->samples) ASSERT_TRUE(std::isfinite(s));
  }
}

TEST(SoundBank, EffectsThatRepeatOftenAreShort) {
  // These play many times a second during a cascade: long tails would pile up into a roar.
  const EffectSounds& fx = Effects();
  EXPECT_LT(fx.click.seconds(), 0.06);
  for (const Buffer& b : fx.drop) EXPECT_LT(b.seconds(), 0.15);
  for (const Buffer& b : fx.destroy) EXPECT_LT(b.seconds(), 0.15);
  EXPECT_LT(fx.block_destroy.seconds(), 0.3);
  EXPECT_LT(fx.wrongMatch.seconds(), 0.5);
  // The fanfare and the failure tune are tunes, not blips.
  EXPECT_GT(fx.complete[1].seconds(), 1.5);
  EXPECT_GT(fx.gameOver[1].seconds(), 1.5);
}

TEST(SoundBank, ArraysHoldEveryIndexTheGameAsksFor) {
  const EffectSounds& fx = Effects();
  // These are lower bounds, so variants can be added freely, but removing one could leave an index
  // that plays nothing.
  EXPECT_GE(fx.swish.size(), 2u);
  EXPECT_GE(fx.star.size(), 3u);
  EXPECT_GE(fx.gameOver.size(), 2u);
  EXPECT_GE(fx.complete.size(), 2u);
  EXPECT_GE(fx.drop.size(), 1u);
  EXPECT_GE(fx.destroy.size(), 1u);
}

TEST(SoundBank, EachClipIsItsOwnSound) {
  std::set<std::vector<float>> seen;
  // The insert fails when an identical run of samples is already in the set, and the message names
  // the later clip.
  for (const auto& [name, b] : Effects().All()) EXPECT_TRUE(seen.insert(b->samples).second) << name;
}

TEST(SoundBank, TimeWarningTicksAndStarsRise) {
  const EffectSounds& fx = Effects();
  EXPECT_GE(Bursts(fx.timeOut, 0.2f, 0.02f), 5);
  // The n-th star chimes higher than the one before.
  double last = 0;
  for (const Buffer& star : fx.star) {
    const double pitch = CrossingRate(star, 0, star.size() / 3);
    // Each star must be over 10% higher than the last. The factor of two in the rate cancels out
    // in the comparison.
    EXPECT_GT(pitch, last * 1.1);
    last = pitch;
  }
}

TEST(SoundBank, MusicLoopsJoinWithoutAClick) {
  const std::vector<Buffer> loops = SynthesizeMusic();
  ASSERT_EQ(loops.size(), 2u);
  for (std::size_t i = 0; i < loops.size(); ++i) {
    SCOPED_TRACE("music " + std::to_string(i));
    const Buffer& b = loops[i];
    EXPECT_GE(b.seconds(), 8.0);
    EXPECT_LE(b.seconds(), 30.0);
    EXPECT_LE(Peak(b), 0.7f);  // under the effects
    EXPECT_GT(Rms(b), 0.05f);
    // Played end to start, the jump across the loop point is no bigger than the music's own
    // ordinary sample-to-sample movement.
    std::vector<float> steps;
    for (std::size_t j = 1; j < b.size(); ++j) steps.push_back(std::abs(b.samples[j] - b.samples[j - 1]));
    // Places the 99th percentile step at its index without a full sort: of 1000 steps, the one at
    // index 990.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const float typicalLoud = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(b.samples.front() - b.samples.back()), typicalLoud);
  }
  // Two different tunes, at different tempi.
  EXPECT_NE(MapMusicPattern().bpm, LevelMusicPattern().bpm);
}

TEST(SoundBank, ClipsAreMadeOnceAndNamedAfterTheirFields) {
  const GameClips& clips = GameClips::Get();
  EXPECT_EQ(&clips, &GameClips::Get());
  ASSERT_TRUE(clips.effects.click);
  EXPECT_EQ(clips.effects.click->name(), "click");
  ASSERT_GE(clips.effects.drop.size(), 3u);
  EXPECT_EQ(clips.effects.drop[2]->name(), "drop[2]");
  EXPECT_EQ(clips.effects.drop[2]->frequency(), kRate);
  EXPECT_EQ(clips.effects.drop[2]->channels(), 1);
  ASSERT_EQ(clips.music.size(), 2u);
  EXPECT_EQ(clips.music[1]->name(), "music[1]");
  EXPECT_GT(clips.music[1]->length(), 8.0f);
  EXPECT_EQ(clips.music[1]->frequency(), kMusicRate);
  // Every field got a clip.
  int fields = 0;
  ForEachEffectField(
      [&](const char* name, const auto& field) {
        ++fields;
        // A field is either one clip or a vector of clips. The choice is made at compile time
        // because a clip pointer has no empty().
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, sound::AudioClipPtr>) {
          EXPECT_TRUE(field) << name;
        } else {
          EXPECT_FALSE(field.empty()) << name;
          for (const auto& c : field) EXPECT_TRUE(c) << name;
        }
      },
      clips.effects);
  // An array counts as one field here. Adding or removing an effect field means changing this
  // number too.
  EXPECT_EQ(fields, 22);
}

}  // namespace
