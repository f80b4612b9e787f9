/*
 * Drives an AudioSource frame by frame and checks what reaches the output as a list of events.
 * Plays, stops and volume changes leave events in a shared recorder, while isPlaying tells the
 * state from the source's side. Output and listener volume are global, so the fixture resets them
 * and clears the recorder before it makes its source. The last two tests turn to the clips
 * themselves: refused shapes, cleaned samples, and samples made only on first use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/sound/AudioSource.h"
#include "support/EngineTest.h"

namespace {
using namespace engine;
using namespace sound;

class AudioSourceTest : public quince::test::EngineTest {
 protected:
  void SetUp() override {
    Audio::SetOutput(nullptr);
    Audio::SetListenerVolume(1);
    rec().Clear();
    source = GameObject::Create("MusicBase")->AddComponent<AudioSource>();
    source->playOnAwake = false;
  }
  void TearDown() override { Audio::SetListenerVolume(1); }
  static RecordingAudioOutput& rec() { return Audio::recorder(); }
  static int Count(AudioEvent::Kind k) {
    const auto& e = rec().events();
    return static_cast<int>(std::count_if(e.begin(), e.end(), [k](const AudioEvent& a) { return a.kind == k; }));
  }
  AudioClipPtr clip = AudioClip::Tone("beep", 440, 0.5f);
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayRunsForTheClipsLengthUnlessLooping) {
  source->clip = clip;
  source->Play();
  ASSERT_EQ(rec().events().size(), 1u);
  const AudioEvent& e = rec().events()[0];
  EXPECT_EQ(e.clip, "beep");
  EXPECT_EQ(e.source, "MusicBase");
  EXPECT_FALSE(e.loop);
  EXPECT_TRUE(source->isPlaying());
  // 0.55 s is just past the clip's 0.5 s; the looping wait further down covers four full lengths.
  StepSeconds(0.55);
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->Play();
  EXPECT_TRUE(rec().events().back().loop);
  StepSeconds(2);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(rec().events().back().kind, AudioEvent::Kind::Stop);
  source->Stop();  // stopping twice asks nothing more
  EXPECT_EQ(Count(AudioEvent::Kind::Stop), 1);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveTheMainClipAlone) {
  source->clip = clip;
  source->loop = true;
  source->Play();
  auto boom = AudioClip::Tone("boom", 80, 0.3f);
  source->PlayOneShot(boom);
  source->PlayOneShot(boom, 0.5f);
  // A null clip must add no event: the checks on the last event below still have to find the one
  // at volume 0.5.
  source->PlayOneShot(nullptr);
  EXPECT_EQ(rec().PlayCount("boom"), 2);
  EXPECT_EQ(Count(AudioEvent::Kind::Stop), 0);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(rec().events().back().volume, 0.5f);
  EXPECT_TRUE(rec().events().back().oneShot);
}

// The window opens its sound device after the first picture, when the scene's music already plays.
TEST_F(AudioSourceTest, ADeviceInstalledLateGetsTheLoopsAlreadyPlaying) {
  source->clip = clip;
  source->loop = true;
  source->volume = 0.5f;
  source->Play();
  auto* effect = GameObject::Create("Click")->AddComponent<AudioSource>();
  effect->playOnAwake = false;
  // Two seconds long, and no frame is stepped before the device comes, so this clip is still
  // playing then. It is left out for not looping, not for being over.
  effect->clip = AudioClip::Tone("click", 900, 2.0f);
  effect->Play();
  auto* stopped = GameObject::Create("Old")->AddComponent<AudioSource>();
  stopped->playOnAwake = false;
  stopped->clip = clip;
  stopped->loop = true;
  stopped->Play();
  stopped->Stop();

  auto device = std::make_shared<RecordingAudioOutput>();
  Audio::SetOutput(device);
  ASSERT_EQ(device->events().size(), 1u);  // the loop only: not the one-off clip, not the stopped loop
  const AudioEvent e = device->events()[0];  // a copy: the Stop below grows the list
  EXPECT_EQ(e.source, "MusicBase");
  EXPECT_TRUE(e.loop);
  EXPECT_FLOAT_EQ(e.volume, 0.5f);
  source->Stop();
  EXPECT_EQ(device->events().back().kind, AudioEvent::Kind::Stop);
  // The device must be given the Stop under the voice it was told to start, or it could not tell
  // which sound to end.
  EXPECT_EQ(device->events().back().voice, e.voice);
  Audio::SetOutput(nullptr);
}

TEST_F(AudioSourceTest, VolumeMuteAndListenerReachThePlayingClip) {
  source->clip = clip;
  source->loop = true;
  source->Play();
  source->volume = 0.25f;
  // A new volume is sent when a frame runs, not when the field is set.
  StepFrames(1);
  ASSERT_EQ(rec().events().back().kind, AudioEvent::Kind::Volume);
  EXPECT_FLOAT_EQ(rec().events().back().volume, 0.25f);
  const auto before = rec().events().size();
  StepFrames(3);
  EXPECT_EQ(rec().events().size(), before);  // unchanged volume: nothing sent
  source->mute = true;
  StepFrames(1);
  EXPECT_FLOAT_EQ(rec().events().back().volume, 0.0f);
  source->mute = false;
  Audio::SetListenerVolume(0.5f);
  StepFrames(1);
  // Muting left the source's own volume alone: 0.25 times the listener's 0.5 is 0.125. Below, 7 is
  // cut to 1 and gives 0.5.
  EXPECT_FLOAT_EQ(rec().events().back().volume, 0.125f);
  source->volume = 7;  // clamped
  StepFrames(1);
  EXPECT_FLOAT_EQ(rec().events().back().volume, 0.5f);
}

TEST_F(AudioSourceTest, HidingOrDestroyingASourceSilencesIt) {
  source->clip = clip;
  source->loop = true;
  source->Play();
  source->gameObject()->SetActive(false);
  EXPECT_EQ(Count(AudioEvent::Kind::Stop), 1);
  EXPECT_FALSE(source->isPlaying());
  // Shown again with playOnAwake it starts over.
  source->playOnAwake = true;
  source->gameObject()->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  source->PlayOneShot(clip);
  Destroy(source->gameObject());
  StepFrames(1);
  // One Stop from the hiding, then two from the destruction: the restarted loop and the one-shot
  // over it.
  EXPECT_EQ(Count(AudioEvent::Kind::Stop), 3);
}

TEST_F(AudioSourceTest, ClipsAreCheckedAndConverted) {
  // Three samples can't be shared out between two channels; the next two fail on a rate of 10 and
  // on having no channels.
  EXPECT_EQ(AudioClip::Create("odd", std::vector<float>(3), 2, 44100), nullptr);
  EXPECT_EQ(AudioClip::Create("slow", std::vector<float>(4), 1, 10), nullptr);
  EXPECT_EQ(AudioClip::Create("wide", std::vector<float>(4), 0, 44100), nullptr);
  EXPECT_TRUE(LogContains("\"odd\""));
  auto c = AudioClip::FromInt16("pcm", {0, 16384, -32768, 32767}, 2, 22050);
  ASSERT_TRUE(c);
  // Samples are counted for each channel: four values in stereo make 2. The values are divided by
  // 32768, so 16384 gives 0.5 and -32768 gives -1.
  EXPECT_EQ(c->samples(), 2u);
  EXPECT_FLOAT_EQ(c->data()[1], 0.5f);
  EXPECT_FLOAT_EQ(c->data()[2], -1.0f);
  EXPECT_NEAR(c->length(), 2.0f / 22050, 1e-9f);
  auto loud = AudioClip::Create("loud", {3.0f, -2.0f, std::nanf("")}, 1, 8000);
  ASSERT_TRUE(loud);
  // Values outside -1..1 are clamped and NaN becomes silence.
  EXPECT_EQ(loud->data(), (std::vector<float>{1, -1, 0}));
  auto tone = AudioClip::Tone("t", 1000, 0.1f);
  EXPECT_EQ(tone->samples(), 4410u);
  EXPECT_EQ(tone->data().front(), 0.0f);  // faded in: no click
}

// Clips made on another thread: their samples are made once, where first used; a promised length
// is known without them, and samples that break the promise leave the clip silent, with an error.
TEST_F(AudioSourceTest, LaterClipsAreMadeOnceOnFirstUse) {
  int made = 0;
  auto make = [&made](std::size_t n) {
    // `n` is copied because the maker runs after `make` has returned; `made` is shared so that
    // each run is counted. The 2.0 samples are out of range, which lets the check for 1 below show
    // the clamping.
    return [&made, n] {
      ++made;
      return std::vector<float>(n, 2.0f);
    };
  };
  auto promised = AudioClip::Later("music", 1, 22050, make(22050), 22050);
  ASSERT_TRUE(promised);
  EXPECT_FLOAT_EQ(promised->length(), 1.0f);
  EXPECT_EQ(made, 0) << "the length needs no samples";
  EXPECT_EQ(promised->data().size(), 22050u);
  EXPECT_EQ(promised->data().front(), 1.0f) << "cleaned like any clip";
  EXPECT_EQ(made, 1);

  auto unknown = AudioClip::Later("pop", 1, 44100, make(441));
  // Played as a one-shot before it is made (a level's first sound while the bank is still being
  // made): the play is not held up making it, and hiding the source still stops it.
  source->PlayOneShot(unknown);
  EXPECT_EQ(unknown->lengthIfKnown(), std::nullopt);
  EXPECT_EQ(made, 1);
  source->gameObject()->SetActive(false);
  EXPECT_EQ(rec().events().back().kind, AudioEvent::Kind::Stop);
  // Asking for the exact length does make the samples: 441 at 44100 a second are 0.01 s. That is
  // the second make in this test.
  EXPECT_NEAR(unknown->length(), 0.01f, 1e-6f);
  EXPECT_EQ(made, 2);
  EXPECT_NEAR(unknown->lengthIfKnown().value_or(0), 0.01f, 1e-6f);

  auto broken = AudioClip::Later("short", 1, 22050, make(10), 100);
  // 100 samples were promised and 10 came, so the clip keeps its promised length and is filled
  // with zeros.
  EXPECT_EQ(broken->data(), std::vector<float>(100, 0.0f));
  EXPECT_TRUE(LogContains("\"short\" came out with the wrong length"));
  EXPECT_EQ(AudioClip::Later("mono?", 0, 22050, make(1)), nullptr);
}

}  // namespace
