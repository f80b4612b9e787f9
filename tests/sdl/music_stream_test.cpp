// Music streamed from its float samples into the device's 16-bit frames: silent until the samples
// arrive, resampled to the device's rate, looped, scaled, saturated, and gone when a single play ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/sdl/MusicStream.h"

namespace {

using Frames = std::vector<std::int16_t>;

// Polls for about two seconds at most (2000 waits of 1 ms), as the samples arrive some time after
// Play.
void WaitReady(const sdl::MusicStreams& streams, sound::VoiceId voice) {
  for (int i = 0; i < 2000 && !streams.Ready(voice); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(streams.Ready(voice));
}

// Scales to the symmetric 16-bit range: 0.5 gives 16383.5, rounded to 16384, and -1 gives -32767,
// not -32768.
std::int16_t S(float v) { return static_cast<std::int16_t>(std::lround(v * 32767.0f)); }

TEST(MusicStreams, LoopAtTwiceTheClipsRateIsInterpolatedAndWrapsAround) {
  sdl::MusicStreams streams;
  streams.Play(1, sound::AudioClip::Create("ramp", {0.0f, 0.5f, 1.0f, 0.5f}, 1, 22050), 1.0f, true);
  WaitReady(streams, 1);
  Frames out(10, 0);
  // Each output frame moves 22050 / 44100 = 0.5 samples. The eighth is at 3.5, halfway from the
  // last sample (0.5) back to the first (0), hence 0.25.
  streams.MixInto(out.data(), 10, 1, 44100);
  EXPECT_EQ(out, (Frames{S(0), S(0.25f), S(0.5f), S(0.75f), S(1), S(0.75f), S(0.5f), S(0.25f), S(0), S(0.25f)}));
}

TEST(MusicStreams, VolumeEveryChannelAndSaturation) {
  sdl::MusicStreams streams;
  streams.Play(7, sound::AudioClip::Create("loud", {1.0f, -1.0f}, 1, 44100), 0.5f, true);
  WaitReady(streams, 7);
  Frames out{0, 0, 30000, 30000};  // two stereo frames, the second already loud
  streams.MixInto(out.data(), 2, 2, 44100);
  // Mixing adds to what is there: 30000 - 16384 = 13616.
  const auto lowered = static_cast<std::int16_t>(30000 - S(0.5f));
  EXPECT_EQ(out, (Frames{S(0.5f), S(0.5f), lowered, lowered}));
  ASSERT_TRUE(streams.SetVolume(7, 1.0f));
  // Two frames used up the two-sample loop, so it starts again at +1: 30000 + 32767 is held at
  // 32767.
  out = {30000, 30000, 0, 0};
  streams.MixInto(out.data(), 2, 2, 44100);
  EXPECT_EQ(out, (Frames{32767, 32767, S(-1), S(-1)}));
  streams.Stop(7);
  EXPECT_FALSE(streams.Has(7));
  EXPECT_FALSE(streams.SetVolume(7, 1.0f));
}

TEST(MusicStreams, APlayOnceEndsAndIsRemoved) {
  sdl::MusicStreams streams;
  streams.Play(3, sound::AudioClip::Create("once", {0.25f, 0.25f, 0.25f}, 1, 44100), 1.0f, false);
  WaitReady(streams, 3);
  Frames out(5, 0);
  streams.MixInto(out.data(), 5, 1, 44100);
  // The voice is dropped within the call that passes its end; the last two frames keep their
  // zeros.
  EXPECT_EQ(out, (Frames{S(0.25f), S(0.25f), S(0.25f), 0, 0}));
  EXPECT_FALSE(streams.Has(3));
}

}  // namespace
