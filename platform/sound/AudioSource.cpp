/*
 * Turns the state of audio sources into play, stop and volume requests for the current output,
 * which is a recorder until another is set. Each source registers itself in a shared list, and the
 * first one also installs an end-of-frame system that runs SyncAll over that list. The main clip
 * is tracked by its voice and the volume last sent, so only changes go out. One-shots are kept in
 * a separate list, just so that they can be stopped when the source is disabled or destroyed.
 */
#include "platform/sound/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace sound {

namespace {
std::vector<AudioSource*>& Sources() {
  // Never freed: components still unregister from it while the program exits.
  static auto* s = new std::vector<AudioSource*>();
  return *s;
}
std::shared_ptr<RecordingAudioOutput>& Recorder() {
  static auto* r = new std::shared_ptr<RecordingAudioOutput>(std::make_shared<RecordingAudioOutput>());
  return *r;
}
std::shared_ptr<AudioOutput>& Output() {
  static auto* out = new std::shared_ptr<AudioOutput>(Recorder());  // outlives every source
  return *out;
}
float g_listenerVolume = 1.0f;
// Shared by main clips and one-shots of all sources, so an id names one play. It starts at 1
// because 0 in voice_ means nothing is playing.
VoiceId g_nextVoice = 1;

void InstallOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  engine::Engine::Get().AddSystem(engine::Phase::EndOfFrame, [] { AudioSource::SyncAll(); });
}
}  // namespace

// ---- outputs ----

void RecordingAudioOutput::Add(AudioEvent e) {
  e.time = engine::Time::unscaledTime();
  // A long run keeps the most recent history only.
  if (events_.size() >= 20000) events_.erase(events_.begin(), events_.begin() + 10000);
  events_.push_back(std::move(e));
}

void RecordingAudioOutput::Play(const PlayRequest& r) {
  AudioEvent e;
  e.kind = AudioEvent::Kind::Play;
  e.voice = r.voice;
  e.clip = r.clip ? r.clip->name() : "";
  e.source = r.source;
  e.volume = r.volume;
  e.loop = r.loop;
  e.oneShot = r.oneShot;
  Add(std::move(e));
}

void RecordingAudioOutput::Stop(VoiceId voice) {
  AudioEvent e;
  e.kind = AudioEvent::Kind::Stop;
  e.voice = voice;
  Add(std::move(e));
}

void RecordingAudioOutput::SetVolume(VoiceId voice, float volume) {
  AudioEvent e;
  e.kind = AudioEvent::Kind::Volume;
  e.voice = voice;
  e.volume = volume;
  Add(std::move(e));
}

// Counts one-shots as well as main clips, over the events still held; trimmed or cleared ones no
// longer count.
int RecordingAudioOutput::PlayCount(const std::string& clip) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) {
    return e.kind == AudioEvent::Kind::Play && e.clip == clip;
  }));
}

AudioOutput& Audio::output() { return *Output(); }
void Audio::SetOutput(std::shared_ptr<AudioOutput> out) {
  // Noted before the move below empties out. Going back to the recorder replays nothing.
  const bool device = out != nullptr;
  Output() = device ? std::move(out) : Recorder();
  if (device) AudioSource::ReplayLoops();
}
RecordingAudioOutput& Audio::recorder() { return *Recorder(); }
float Audio::listenerVolume() { return g_listenerVolume; }
void Audio::SetListenerVolume(float v) { g_listenerVolume = std::clamp(v, 0.0f, 1.0f); }

// ---- AudioSource ----

AudioSource::AudioSource() {
  Sources().push_back(this);
  InstallOnce();
}

AudioSource::~AudioSource() {
  // Destroying a playing source silences it.
  if (voice_) Audio::output().Stop(voice_);
  // A one-shot whose length is not known yet counts as endless, so it is stopped too.
  for (const OneShot& o : oneShots_)
    if (o.End().value_or(INFINITY) > engine::Time::unscaledTime()) Audio::output().Stop(o.voice);
  auto& s = Sources();
  // SyncAll and ReplayLoops follow the raw pointers in this list, so a destroyed source must not
  // stay in it.
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

float AudioSource::EffectiveVolume(float scale) const {
  // The clamp comes before the listener volume, so a loud scale cannot outweigh it: volume 0.8
  // scaled by 2 is cut to 1, and a listener volume of 0.5 gives 0.5.
  return mute ? 0.0f : std::clamp(volume * scale, 0.0f, 1.0f) * Audio::listenerVolume();
}

void AudioSource::Play() {
  if (voice_) Audio::output().Stop(voice_);
  // Cleared before the clip test, so playing without a clip leaves the source stopped.
  voice_ = 0;
  if (!clip) return;
  voice_ = g_nextVoice++;
  startedAt_ = engine::Time::unscaledTime();
  // Remembered so that SyncAll sends a volume only once it differs from this one.
  sentVolume_ = EffectiveVolume();
  Audio::output().Play({voice_, clip, sentVolume_, loop, false, gameObject() ? gameObject()->name() : ""});
}

void AudioSource::Stop() {
  if (!voice_) return;
  Audio::output().Stop(voice_);
  voice_ = 0;
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c) return;
  const VoiceId v = g_nextVoice++;
  const double now = engine::Time::unscaledTime();
  // Ended one-shots are dropped here, which keeps the list from growing with every play; those of
  // unknown length stay.
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [&](const OneShot& o) { return o.End().value_or(INFINITY) <= now; }),
                  oneShots_.end());
  oneShots_.push_back({v, c, now});
  // The volume is fixed at this point: SyncAll adjusts the main voice only.
  Audio::output().Play({v, c, EffectiveVolume(volumeScale), false, true, gameObject() ? gameObject()->name() : ""});
}

std::optional<double> AudioSource::OneShot::End() const {
  // Uses lengthIfKnown() because length() could wait for samples that are still being made.
  if (const std::optional<float> length = clip->lengthIfKnown()) return start + *length;
  return std::nullopt;
}

bool AudioSource::isPlaying() const {
  if (!voice_ || !clip) return false;
  // Testing loop first means a looping clip is never asked for its length.
  return loop || engine::Time::unscaledTime() - startedAt_ < clip->length();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  for (const OneShot& o : oneShots_)
    if (o.End().value_or(INFINITY) > engine::Time::unscaledTime()) Audio::output().Stop(o.voice);
  oneShots_.clear();
}

void AudioSource::ReplayLoops() {
  // The voice keeps its id, so later Stop and SetVolume calls reach it on the new output. It
  // restarts at the volume last sent, and SyncAll corrects any change since.
  for (AudioSource* s : Sources())
    if (s->voice_ && s->loop && s->clip)
      Audio::output().Play({s->voice_, s->clip, s->sentVolume_, true, false, s->gameObject() ? s->gameObject()->name() : ""});
}

void AudioSource::SyncAll() {
  // Nothing called in this loop may create or destroy a source, as that would change the list
  // being walked.
  for (AudioSource* s : Sources()) {
    if (!s->voice_) continue;
    if (!s->isPlaying()) {
      // No Stop is sent here, so an output has to end a non-looping voice by itself.
      s->voice_ = 0;  // a clip that ran out
      continue;
    }
    const float v = s->EffectiveVolume();
    if (v != s->sentVolume_) {
      s->sentVolume_ = v;
      Audio::output().SetVolume(s->voice_, v);
    }
  }
}

}  // namespace sound
