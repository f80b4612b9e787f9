/*
 * Synthesises the game's sound effects and two music loops from tones and noise, and hands them
 * out as clips before the samples exist. Recipes render layers, filter them, mix them at offsets
 * in seconds and set a final peak. Two background workers, one for effects and one for music, move
 * the results into slots whose addresses the clips already hold. A clip's loader starts the
 * workers if needed, waits for its own one and moves the samples out of its slot. Slot counts,
 * recipe results and clip lists therefore have to agree.
 */
#include "audio/SoundBank.h"

#include <algorithm>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <string>
#include <type_traits>

using namespace synth;

namespace {

// Effects peak a little below full scale; the music sits lower so effects stay on top of it.
constexpr float kEffectPeak = 0.85f;
constexpr float kMusicPeak = 0.6f;

// The sustain level is 0, so the sound dies by its decay alone; the 10 ms release only rounds off
// what is left when the gate closes.
Envelope Percussive(float decay, float attack = 0.002f) { return {attack, decay, 0.0f, 0.01f}; }

// A tone that strikes and dies away within `seconds`.
Buffer Hit(Wave wave, float hz, float hzEnd, float seconds, int rate, float gain = 1,
           std::uint32_t seed = 1) {
  return Render(Tone{.wave = wave, .hz = hz, .hzEnd = hzEnd, .gain = gain, .gate = seconds,
                     .env = Percussive(seconds), .seed = seed},
                rate);
}

Buffer FilteredNoise(float seconds, Envelope env, FilterMode mode, float fromHz, float toHz,
                     float q, std::uint32_t seed, int rate, float gain = 1) {
  // The release is taken off the gate so that the whole sound, tail included, fits in `seconds`.
  // The snare asks for 0.18 s with a 0.01 s release and gets a gate of 0.17 s, exactly its decay.
  // A request shorter than the release would go negative, so it is held at 0.
  Buffer b = Render(Tone{.wave = Wave::Noise, .hz = 0, .gain = gain,
                         .gate = std::max(0.0f, seconds - env.release), .env = env, .seed = seed},
                    rate);
  Filter(b, mode, fromHz, toHz, q);
  return b;
}

// Inharmonic partials that fade faster the higher they are: a struck metal bar.
Buffer Bell(float hz, float seconds, int rate, float gain = 1) {
  static constexpr float kRatio[] = {1.0f, 2.0f, 2.76f, 4.07f, 5.4f};
  static constexpr float kGain[] = {1.0f, 0.45f, 0.3f, 0.15f, 0.1f};
  Buffer out = Buffer::Silence(seconds, rate);
  for (int i = 0; i < 5; ++i) {
    // For a 0.7 s bell the five partials last about 0.70, 0.39, 0.27, 0.21 and 0.17 s, so the
    // strike is bright and the ring ends on the fundamental.
    const float decay = seconds / (1.0f + 0.8f * float(i));
    Mix(out, Hit(Wave::Sine, hz * kRatio[i], 0, decay, rate, kGain[i] * gain), 0);
  }
  return out;
}

// Fading first keeps the ends from clicking, and normalising last makes the peak exact even when
// the fade has lowered a loud first few milliseconds. Since everything is rescaled here, the gains
// inside a recipe set only the balance between its layers; change `peak` to change an effect's
// loudness.
void Finish(Buffer& b, float peak = kEffectPeak) {
  FadeEdges(b, 0.003f);
  Normalize(b, peak);
}

// ---- voices, shared by the tunes in effects and the music loops ----

Buffer Lead(const NoteEvent& ev) {
  // The gate closes at 90% of the note so that repeated notes are heard apart. An eighth in the
  // level music lasts 0.25 s, so its gate is 0.225 s and the release runs slightly into the next
  // note.
  Tone t{.wave = Wave::Square, .hz = ev.hz, .duty = 0.5f, .vibratoHz = 5.5f,
         .vibratoSemitones = 0.1f, .gain = ev.velocity, .gate = ev.seconds * 0.9f,
         .env = {0.01f, 0.12f, 0.5f, 0.08f}};
  Buffer b = Render(t, ev.rate);
  Filter(b, FilterMode::LowPass, 3200, 2200, 0.8f);
  // 0.375 s is three sixteenth steps at the level music's 120 beats per minute, so the repeat
  // lands on the grid. A new tempo needs a new delay.
  Echo(b, 0.375f, 0.25f, 1);
  return b;
}

Buffer SoftLead(const NoteEvent& ev) {
  Tone t{.wave = Wave::Square, .hz = ev.hz, .duty = 0.25f, .vibratoHz = 5.0f,
         .vibratoSemitones = 0.08f, .gain = ev.velocity, .gate = ev.seconds * 0.85f,
         .env = {0.02f, 0.2f, 0.45f, 0.15f}};
  Buffer b = Render(t, ev.rate);
  Filter(b, FilterMode::LowPass, 2200, 1500, 0.7f);
  // About three steps again, now at the map music's 96 beats per minute: 3 x 0.15625 = 0.469 s.
  Echo(b, 0.47f, 0.25f, 1);
  return b;
}

Buffer Brass(const NoteEvent& ev) {
  Buffer b = Render(Tone{.wave = Wave::Saw, .hz = ev.hz, .vibratoHz = 5.0f, .vibratoSemitones = 0.05f,
                         .gain = ev.velocity, .gate = ev.seconds, .env = {0.03f, 0.15f, 0.7f, 0.15f}},
                    ev.rate);
  // The cutoff falls during the note, giving a bright attack that mellows as it is held.
  Filter(b, FilterMode::LowPass, 3500, 1400, 0.9f);
  return b;
}

Buffer Pluck(const NoteEvent& ev) {
  Buffer b = Render(Tone{.wave = Wave::Triangle, .hz = ev.hz, .gain = ev.velocity,
                         .gate = ev.seconds, .env = {0.003f, 0.45f, 0.0f, 0.06f}},
                    ev.rate);
  // The octave above lasts a fixed 0.2 s whatever the note's length, so it colours the attack and
  // leaves the plain triangle to ring. It is scaled by velocity to keep the balance the same for
  // soft and loud notes.
  Mix(b, Hit(Wave::Sine, ev.hz * 2, 0, 0.2f, ev.rate, 0.25f * ev.velocity), 0);
  return b;
}

Buffer Bass(const NoteEvent& ev) {
  // A triangle's overtones are already soft: no filter needed for a round bass.
  return Render(Tone{.wave = Wave::Triangle, .hz = ev.hz, .gain = ev.velocity,
                     .gate = ev.seconds * 0.92f, .env = {0.005f, 0.15f, 0.6f, 0.04f}},
                ev.rate);
}

// The gate spans the full note and the 0.4 s release reaches into the next one, so successive
// chords blend without a gap.
Buffer Pad(const NoteEvent& ev) {
  // A slow-swelling saw, darkened.
  Buffer b = Render(Tone{.wave = Wave::Saw, .hz = ev.hz, .gain = ev.velocity, .gate = ev.seconds,
                         .env = {0.25f, 0.3f, 0.8f, 0.4f}},
                    ev.rate);
  Filter(b, FilterMode::LowPass, 1100, 1100, 0.7f);
  return b;
}

Buffer Kick(const NoteEvent& ev) {
  // The drum voices ignore the event's pitch and length: a kick is the same 0.26 s whether its
  // pattern step is short or held. The drop from 160 to 45 Hz is confined to the first 0.1 s,
  // which makes the thump.
  Buffer b = Render(Tone{.wave = Wave::Sine, .hz = 160, .hzEnd = 45, .sweepSeconds = 0.1f,
                         .gain = ev.velocity, .gate = 0.26f, .env = Percussive(0.26f, 0.001f)},
                    ev.rate);
  Mix(b, FilteredNoise(0.01f, Percussive(0.01f, 0.001f), FilterMode::LowPass, 3000, 3000, 0.7f, 7,
                       ev.rate, 0.3f * ev.velocity),
      0);
  return b;
}

Buffer Snare(const NoteEvent& ev) {
  Buffer b = FilteredNoise(0.18f, Percussive(0.17f, 0.001f), FilterMode::HighPass, 1500, 1500,
                           0.7f, 11, ev.rate, ev.velocity);
  // A short falling triangle gives the drum a body under the noise, which has lost its low end to
  // the high-pass filter.
  Mix(b, Hit(Wave::Triangle, 200, 160, 0.08f, ev.rate, 0.6f * ev.velocity), 0);
  return b;
}

Buffer Hat(const NoteEvent& ev) {
  // Accented hits ring twice as long as plain ones. This needs the pattern's own velocity: a value
  // already multiplied by the hat track's 0.18 gain would not reach 1.
  const float len = ev.velocity >= 1.0f ? 0.07f : 0.035f;
  return FilteredNoise(len, Percussive(len, 0.001f), FilterMode::HighPass, 7000, 7000, 0.7f, 23,
                       ev.rate, ev.velocity);
}

// Length is in beats, so Phrase's tempo alone decides the seconds. Any negative `midi` value is
// treated as a rest.
struct Note {
  int midi;  // -1: rest
  float beats;
  float velocity = 1;
};

// A phrase played once, notes one after another.
Buffer Phrase(const Voice& voice, float bpm, const std::vector<Note>& notes, int rate) {
  Buffer out;
  // An empty buffer has to be told its rate before anything is mixed in, because the offsets are
  // given in seconds.
  out.rate = rate;
  const double beat = 60.0 / bpm;
  // Used only to reserve memory; the real length comes from what is mixed in.
  double total = 1.0;  // room for the last note's release and echo
  for (const Note& n : notes) total += n.beats * beat;
  out.samples.reserve(std::size_t(total * rate));
  // The start time advances by the written length, not by the rendered one, so release and echo
  // tails overlap the next note instead of delaying it. A rest advances it too.
  double at = 0;
  for (const Note& n : notes) {
    if (n.midi >= 0) {
      NoteEvent ev{.hz = NoteHz(float(n.midi)), .seconds = float(n.beats * beat),
                   .velocity = n.velocity, .rate = rate};
      Mix(out, voice(ev), at);
    }
    at += n.beats * beat;
  }
  return out;
}

int N(const char* name) { return ParseNote(name); }

// ---- the effects ----

Buffer MakeClick(int rate) {
  Buffer b = Hit(Wave::Sine, 2200, 1400, 0.025f, rate);
  Mix(b, FilteredNoise(0.008f, Percussive(0.008f, 0.0005f), FilterMode::HighPass, 3000, 3000,
                       0.7f, 3, rate, 0.4f),
      0);
  Finish(b, 0.7f);
  return b;
}

Buffer MakeSwish(bool opening, int rate) {
  const float len = opening ? 0.28f : 0.22f;
  // Attack, decay and release are shares of the length. Opening takes 0.28 s: attack 0.126, decay
  // 0.084, release 0.07, and the gate of 0.21 s is exactly attack plus decay, so the sound swells
  // and fades with no held middle. The band rises for opening and falls for closing.
  Buffer b = FilteredNoise(len, {len * 0.45f, len * 0.3f, 0.4f, len * 0.25f}, FilterMode::BandPass,
                           opening ? 500.0f : 4500.0f, opening ? 4500.0f : 500.0f, 2.0f,
                           opening ? 41 : 43, rate);
  Finish(b, 0.6f);
  return b;
}

Buffer MakeDrop(float hz, std::uint32_t seed, int rate) {
  // Both layers fall by one octave in their own time, the second starting a fifth higher and
  // ending sooner. The caller varies `hz` and `seed` together so that the four takes differ in
  // pitch and in noise.
  Buffer b = Hit(Wave::Sine, hz, hz * 0.5f, 0.09f, rate);
  Mix(b, Hit(Wave::Triangle, hz * 1.5f, hz * 0.75f, 0.05f, rate, 0.3f), 0);
  Mix(b, FilteredNoise(0.02f, Percussive(0.02f, 0.001f), FilterMode::LowPass, 1500, 800, 0.7f,
                       seed, rate, 0.3f),
      0);
  Finish(b, 0.55f);
  return b;
}

Buffer MakeAlert(int rate) {
  Buffer beep = Render(Tone{.wave = Wave::Square, .hz = 880, .gain = 0.8f, .gate = 0.1f,
                            .env = {0.005f, 0.03f, 0.8f, 0.02f}},
                       rate);
  Filter(beep, FilterMode::LowPass, 3000, 3000, 0.7f);
  Buffer b;
  b.rate = rate;
  Mix(b, beep, 0);
  // A beep lasts 0.12 s with its release, so starting the second at 0.18 s leaves 60 ms of silence
  // between them.
  Mix(b, beep, 0.18);
  Finish(b);
  return b;
}

Buffer MakeTimeOut(int rate) {
  // Clock ticks, tick and tock, then two urgent beeps.
  Buffer b;
  b.rate = rate;
  for (int i = 0; i < 6; ++i) {
    const bool tick = i % 2 == 0;
    // The narrow band-pass removes most of the noise, hence the gain of 2.5. Even steps take the
    // higher "tick" and odd steps the lower "tock", each with its own seed.
    Buffer t = FilteredNoise(0.02f, Percussive(0.02f, 0.0005f), FilterMode::BandPass,
                             tick ? 3200.0f : 2100.0f, tick ? 3200.0f : 2100.0f, 4.0f,
                             61 + std::uint32_t(i), rate, 2.5f);
    Mix(t, Hit(Wave::Sine, tick ? 1250.0f : 900.0f, 0, 0.03f, rate, 0.5f), 0);
    Mix(b, t, i * 0.25);
  }
  Buffer beep = Render(Tone{.wave = Wave::Square, .hz = 1320, .gain = 0.5f, .gate = 0.08f,
                            .env = {0.004f, 0.03f, 0.7f, 0.03f}},
                       rate);
  Filter(beep, FilterMode::LowPass, 3500, 3500, 0.7f);
  // The six ticks start at 0 to 1.25 s, so 1.5 s continues their quarter-second beat. The second
  // beep breaks it by following after only 0.15 s.
  Mix(b, beep, 1.5);
  Mix(b, beep, 1.65);
  Finish(b, 0.75f);
  return b;
}

Buffer MakeStar(const char* note, int rate) {
  const float hz = NoteHz(float(N(note)));
  Buffer b = Bell(hz, 0.7f, rate);
  // A quiet bell an octave up, 40 ms late, is heard as a sparkle after the strike and not as part
  // of it.
  Mix(b, Bell(hz * 2, 0.3f, rate, 0.25f), 0.04);
  Finish(b);
  return b;
}

Buffer MakeOffer(int rate) {
  // "Uh-oh": a short note that slides down to a longer, wavering one.
  Buffer b = Render(Tone{.wave = Wave::Triangle, .hz = NoteHz(float(N("G4"))), .gate = 0.16f,
                         .env = {0.01f, 0.05f, 0.8f, 0.04f}},
                    rate);
  // It enters at 0.2 s, just as the first note's 0.16 s gate and 0.04 s release are over. The
  // slide takes only the first 0.1 s, leaving the rest to waver around D4.
  Mix(b, Render(Tone{.wave = Wave::Triangle, .hz = NoteHz(float(N("E4"))),
                     .hzEnd = NoteHz(float(N("D4"))), .sweepSeconds = 0.1f, .vibratoHz = 6,
                     .vibratoSemitones = 0.15f, .gate = 0.3f, .env = {0.01f, 0.1f, 0.7f, 0.15f}},
                rate),
      0.2);
  Finish(b, 0.75f);
  return b;
}

Buffer MakeGameOver(int rate) {
  // Four falling notes, the last one long and sagging.
  Buffer b = Phrase(SoftLead, 100,
                    {{N("G4"), 0.75f}, {N("F#4"), 0.75f}, {N("F4"), 0.75f}},
                    rate);
  // At 100 beats per minute a beat is 0.6 s, so each 0.75-beat note takes 0.45 s and the fourth
  // starts at 3 x 0.45 = 1.35 s. Changing the phrase's tempo or lengths means changing this offset
  // too.
  Mix(b, Render(Tone{.wave = Wave::Square, .hz = NoteHz(float(N("E4"))),
                     .hzEnd = NoteHz(float(N("D4"))), .duty = 0.25f, .vibratoHz = 5,
                     .vibratoSemitones = 0.3f, .gate = 0.9f, .env = {0.02f, 0.2f, 0.6f, 0.3f}},
                rate),
      3 * 0.45);
  // Filtering after the mix lets the cutoff fall once over the whole tune, so it darkens from note
  // to note.
  Filter(b, FilterMode::LowPass, 2000, 1200, 0.7f);
  Finish(b, 0.75f);
  return b;
}

Buffer MakeCash(int rate) {
  Buffer b = Render(Tone{.wave = Wave::Square, .hz = NoteHz(float(N("B5"))), .gain = 0.6f,
                         .gate = 0.06f, .env = {0.002f, 0.02f, 0.8f, 0.01f}},
                    rate);
  Mix(b, Render(Tone{.wave = Wave::Square, .hz = NoteHz(float(N("E6"))), .gain = 0.6f,
                     .gate = 0.05f, .env = {0.002f, 0.3f, 0.0f, 0.01f}},
                rate),
      0.07);
  // The filter runs before the bell is added, so only the harsh square waves lose their top and
  // the bell keeps its high partials.
  Filter(b, FilterMode::LowPass, 6000, 6000, 0.7f);
  Mix(b, Bell(NoteHz(float(N("E7"))), 0.35f, rate, 0.25f), 0.07);
  Finish(b);
  return b;
}

Buffer MakeDestroy(float hz, std::uint32_t seed, int rate) {
  // The main tone drops two octaves, to a quarter of `hz`, while a fainter one rises from twice to
  // three times it; the opposite motion makes the pop.
  Buffer b = Hit(Wave::Sine, hz, hz * 0.25f, 0.07f, rate);
  Mix(b, Hit(Wave::Sine, hz * 2.0f, hz * 3.0f, 0.04f, rate, 0.25f), 0);
  Mix(b, FilteredNoise(0.03f, Percussive(0.03f, 0.001f), FilterMode::BandPass, 2500, 1200, 1.2f,
                       seed, rate, 0.6f),
      0);
  Finish(b, 0.7f);
  return b;
}

Buffer MakeBoostBomb(int rate) {
  // A short fuse hiss, then the thump.
  Buffer b = FilteredNoise(0.25f, {0.2f, 0.02f, 0.6f, 0.03f}, FilterMode::HighPass, 3000, 6000, 0.7f,
                           81, rate, 0.35f);
  // The thump starts at 0.24 s, during the last 10 ms of the 0.25 s hiss, so no gap is heard
  // between fuse and blast.
  Mix(b, Hit(Wave::Sine, 130, 40, 0.45f, rate), 0.24);
  Mix(b, FilteredNoise(0.3f, Percussive(0.3f, 0.002f), FilterMode::LowPass, 2500, 200, 0.7f, 82,
                       rate, 0.6f),
      0.24);
  Finish(b);
  return b;
}

Buffer MakeColorReplace(int rate) {
  // A rising sparkle arpeggio with a little echo.
  Buffer b;
  b.rate = rate;
  const char* notes[] = {"C6", "E6", "G6", "C7", "E7", "G7"};
  for (int i = 0; i < 6; ++i)
    Mix(b, Hit(Wave::Triangle, NoteHz(float(N(notes[i]))), 0, 0.2f, rate, 0.7f), i * 0.045);
  // The echo delay is two arpeggio steps of 45 ms, so the repeats fall together with later notes.
  Echo(b, 0.09f, 0.35f, 2);
  Finish(b, 0.75f);
  return b;
}

Buffer MakeExplosion(int rate) {
  // The low-pass closes from 5000 to 150 Hz, turning a sharp crack into a distant rumble over the
  // same burst of noise.
  Buffer b = FilteredNoise(0.9f, {0.003f, 0.85f, 0.0f, 0.05f}, FilterMode::LowPass, 5000, 150, 0.9f,
                           91, rate);
  Mix(b, Hit(Wave::Sine, 110, 35, 0.55f, rate, 0.9f), 0);
  // Crackle: coarse noise a few hundred times a second.
  Mix(b, Render(Tone{.wave = Wave::Noise, .hz = 900, .hzEnd = 120, .gain = 0.35f, .gate = 0.5f,
                     .env = Percussive(0.5f), .seed = 92},
                rate),
      0.01);
  // A peak of 0.89 is above the default 0.85; this effect, the fanfare and the colour bomb share
  // it as the loudest in the bank.
  Finish(b, 0.89f);
  return b;
}

Buffer MakeGetStar(int rate) {
  Buffer b = Bell(NoteHz(float(N("G6"))), 0.5f, rate);
  Mix(b, Bell(NoteHz(float(N("C7"))), 0.7f, rate), 0.09);
  Finish(b);
  return b;
}

Buffer MakeStripedZap(int rate) {
  // A laser sweep down the row.
  Buffer b = Hit(Wave::Saw, 1800, 150, 0.3f, rate);
  Filter(b, FilterMode::LowPass, 7000, 900, 1.5f);
  Mix(b, Hit(Wave::Square, 3600, 300, 0.22f, rate, 0.25f), 0);
  Mix(b, FilteredNoise(0.3f, {0.01f, 0.25f, 0.0f, 0.04f}, FilterMode::HighPass, 6000, 1500, 0.7f,
                       101, rate, 0.3f),
      0);
  Finish(b);
  return b;
}

Buffer MakePreWin(int rate) {
  Buffer b = Phrase(Pluck, 180,
                    {{N("C5"), 0.5f}, {N("E5"), 0.5f}, {N("G5"), 0.5f}, {N("C6"), 1.0f}}, rate);
  // At 180 beats per minute three half-beat notes take 0.5 s, so the bell strikes together with
  // the closing C6 of the phrase.
  Mix(b, Bell(NoteHz(float(N("C6"))), 0.6f, rate, 0.4f), 0.5);
  Finish(b);
  return b;
}

// The tempo is named because it is used three times: for the phrase, for the start of the last
// note and for the length of the chord under it. The last note begins after 1 beat of triplets, 1
// beat and half a beat, which is 2.5 x 60 / 132 = 1.14 s.
Buffer MakeFanfare(int rate) {
  const float bpm = 132;
  Buffer b = Phrase(Brass, bpm,
                    {{N("G4"), 1.0f / 3}, {N("C5"), 1.0f / 3}, {N("E5"), 1.0f / 3},
                     {N("G5"), 1.0f}, {N("E5"), 0.5f}, {N("G5"), 2.5f}},
                    rate);
  // A held chord under the last note, its three saws through one filter.
  const double lastNote = (1.0 + 1.0 + 0.5) * 60.0 / bpm;
  // The chord gets its own buffer so that its filter does not touch the brass, which has been
  // filtered note by note already.
  Buffer chord;
  chord.rate = rate;
  for (const char* n : {"C4", "E4", "G4"})
    Mix(chord, Render(Tone{.wave = Wave::Saw, .hz = NoteHz(float(N(n))), .gain = 0.45f,
                           .gate = float(2.5 * 60.0 / bpm), .env = {0.04f, 0.15f, 0.7f, 0.15f}},
                      rate),
        0);
  Filter(chord, FilterMode::LowPass, 2500, 1200, 0.8f);
  Mix(b, chord, lastNote);
  Mix(b, Bell(NoteHz(float(N("G6"))), 0.8f, rate, 0.3f), lastNote);
  Finish(b, 0.89f);
  return b;
}

Buffer MakeBlockDestroy(int rate) {
  // Three layers start together: a falling band of noise for the break, coarse low-rate noise for
  // the debris and a short low knock for weight.
  Buffer b = FilteredNoise(0.18f, Percussive(0.17f, 0.001f), FilterMode::BandPass, 1800, 600, 1.5f,
                           111, rate, 1.3f);
  Mix(b, Render(Tone{.wave = Wave::Noise, .hz = 400, .gain = 0.5f, .gate = 0.12f,
                     .env = Percussive(0.12f, 0.001f), .seed = 112},
                rate),
      0);
  Mix(b, Hit(Wave::Sine, 180, 90, 0.12f, rate, 0.7f), 0);
  Finish(b);
  return b;
}

Buffer MakeWrongMatch(int rate) {
  Buffer b;
  b.rate = rate;
  Buffer bonk = Render(Tone{.wave = Wave::Square, .hz = 330, .hzEnd = 300, .gain = 0.8f,
                            .gate = 0.09f, .env = {0.003f, 0.05f, 0.5f, 0.03f}},
                       rate);
  Filter(bonk, FilterMode::LowPass, 1400, 1400, 0.7f);
  Mix(b, bonk, 0);
  Buffer low = Render(Tone{.wave = Wave::Square, .hz = 220, .hzEnd = 190, .gain = 0.8f,
                           .gate = 0.12f, .env = {0.003f, 0.06f, 0.5f, 0.05f}},
                      rate);
  Filter(low, FilterMode::LowPass, 1200, 1200, 0.7f);
  // The first bonk ends at 0.12 s with its release, so 0.13 s puts the lower one right behind it
  // as a separate hit.
  Mix(b, low, 0.13);
  Finish(b, 0.7f);
  return b;
}

Buffer MakeNoMatch(int rate) {
  // Shuffling: quick noise flicks at changing pitches, then a rising settle.
  Buffer b;
  b.rate = rate;
  // The centres jump up and down so that the flicks sound like pieces changing places. They start
  // 75 ms apart and last 70 ms; the sixth ends at 0.445 s, just before the settling tone at 0.45
  // s.
  const float centres[] = {1200, 2600, 1600, 3200, 2000, 2800};
  for (int i = 0; i < 6; ++i)
    Mix(b, FilteredNoise(0.07f, {0.015f, 0.04f, 0.0f, 0.015f}, FilterMode::BandPass, centres[i],
                         centres[i] * 1.4f, 3.0f, 121 + std::uint32_t(i), rate, 2.5f),
        i * 0.075);
  Mix(b, Render(Tone{.wave = Wave::Triangle, .hz = 300, .hzEnd = 900, .gain = 0.5f, .gate = 0.25f,
                     .env = {0.02f, 0.1f, 0.6f, 0.1f}},
                rate),
      0.45);
  Finish(b, 0.75f);
  return b;
}

Buffer MakeAppearStriped(int rate) {
  // "Shing": a bright upward sweep ringing into a shimmering bell.
  Buffer b = Hit(Wave::Sine, 1200, 2400, 0.15f, rate, 0.7f);
  // The bell is tuned to 2400 Hz, where the sweep ends, and enters 50 ms before the sweep is over,
  // so one seems to ring out of the other.
  Mix(b, Bell(2400, 0.5f, rate, 0.6f), 0.1);
  Mix(b, Render(Tone{.wave = Wave::Sine, .hz = 4800, .vibratoHz = 12, .vibratoSemitones = 0.3f,
                     .gain = 0.15f, .gate = 0.3f, .env = Percussive(0.3f, 0.02f)},
                rate),
      0.1);
  Finish(b, 0.75f);
  return b;
}

Buffer MakeAppearPackage(int rate) {
  // "Bloop": a rounded upward glide.
  Buffer b = Render(Tone{.wave = Wave::Sine, .hz = 250, .hzEnd = 700, .sweepSeconds = 0.14f,
                         .gate = 0.14f, .env = {0.01f, 0.1f, 0.5f, 0.06f}},
                    rate);
  // Keeping the same sweep time as the main tone holds this layer exactly one octave above it all
  // the way up, although its gate is shorter.
  Mix(b, Render(Tone{.wave = Wave::Triangle, .hz = 500, .hzEnd = 1400, .sweepSeconds = 0.14f,
                     .gain = 0.25f, .gate = 0.12f, .env = {0.01f, 0.1f, 0.4f, 0.05f}},
                rate),
      0);
  Finish(b, 0.75f);
  return b;
}

Buffer MakeDestroyPackage(int rate) {
  Buffer b = FilteredNoise(0.45f, {0.002f, 0.42f, 0.0f, 0.03f}, FilterMode::LowPass, 3500, 300,
                           0.8f, 131, rate);
  Mix(b, Hit(Wave::Sine, 160, 50, 0.35f, rate, 0.9f), 0);
  Finish(b);
  return b;
}

Buffer MakeColorBombExpl(int rate) {
  // A rising whoosh that bursts into falling sparkles over a low boom.
  Buffer b = FilteredNoise(0.6f, {0.45f, 0.1f, 0.5f, 0.1f}, FilterMode::BandPass, 300, 6000, 1.5f,
                           141, rate, 1.2f);
  const char* sparks[] = {"C8", "G7", "E7", "C7", "A6", "G6", "E6", "C6"};
  // The burst begins at 0.5 s, when the gate of the 0.6 s whoosh closes for its 0.1 s release. The
  // eight sparkles follow every 60 ms, the last at 0.92 s.
  for (int i = 0; i < 8; ++i)
    Mix(b, Bell(NoteHz(float(N(sparks[i]))), 0.3f, rate, 0.35f), 0.5 + i * 0.06);
  Mix(b, Hit(Wave::Sine, 120, 35, 0.6f, rate, 0.8f), 0.5);
  Mix(b, FilteredNoise(0.5f, Percussive(0.5f, 0.002f), FilterMode::LowPass, 4000, 200, 0.7f, 142,
                       rate, 0.5f),
      0.5);
  Finish(b, 0.89f);
  return b;
}

// ---- music ----

std::string Hold(const char* note, int steps) {
  // Hold("C3", 4) gives "C3 - - - ": one step for the note and three that hold it. The trailing
  // space lets the pieces be joined with a plain +.
  std::string s = note;
  for (int i = 1; i < steps; ++i) s += " -";
  return s + " ";
}

// Eighth notes: each note then one held step.
std::string Eighths(std::initializer_list<const char*> notes) {
  std::string s;
  for (const char* n : notes) s += std::string(n) + " - ";
  return s;
}

Buffer Shaker(const NoteEvent& ev) {
  // Velocity is halved here in addition to the track's own gain in the pattern.
  return FilteredNoise(0.05f, {0.01f, 0.04f, 0.0f, 0.005f}, FilterMode::HighPass, 6000, 6000,
                       0.7f, 29, ev.rate, 0.5f * ev.velocity);
}

}  // namespace

// The returned entries point into this object's own buffers, so they hold only while it lives and
// its arrays are not resized. Array elements get their index in the clip name; single buffers get
// none.
std::vector<EffectSounds::Named> EffectSounds::All() const {
  std::vector<Named> out;
  ForEachEffectField(
      [&](const char* name, const auto& field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, Buffer>) {
          out.push_back({ClipName(name), &field});
        } else {
          for (std::size_t i = 0; i < field.size(); ++i) out.push_back({ClipName(name, int(i)), &field[i]});
        }
      },
      *this);
  return out;
}

// Element order carries meaning: `swish` is opening then closing, and `star` climbs C6, E6, G6.
// The array lengths must match EffectCount, which is checked when the worker stores the result.
EffectSounds SynthesizeEffects(int rate) {
  EffectSounds s;
  s.click = MakeClick(rate);
  s.swish = {MakeSwish(true, rate), MakeSwish(false, rate)};
  s.drop = {MakeDrop(520, 51, rate), MakeDrop(460, 52, rate), MakeDrop(590, 53, rate),
            MakeDrop(410, 54, rate)};
  s.alert = MakeAlert(rate);
  s.timeOut = MakeTimeOut(rate);
  s.star = {MakeStar("C6", rate), MakeStar("E6", rate), MakeStar("G6", rate)};
  s.gameOver = {MakeOffer(rate), MakeGameOver(rate)};
  s.cash = MakeCash(rate);
  s.destroy = {MakeDestroy(800, 71, rate), MakeDestroy(950, 72, rate), MakeDestroy(1100, 73, rate),
               MakeDestroy(700, 74, rate)};
  s.boostBomb = MakeBoostBomb(rate);
  s.boostColorReplace = MakeColorReplace(rate);
  s.explosion = MakeExplosion(rate);
  s.getStarIngr = MakeGetStar(rate);
  s.strippedExplosion = MakeStripedZap(rate);
  s.complete = {MakePreWin(rate), MakeFanfare(rate)};
  s.block_destroy = MakeBlockDestroy(rate);
  s.wrongMatch = MakeWrongMatch(rate);
  s.noMatch = MakeNoMatch(rate);
  s.appearStipedColorBomb = MakeAppearStriped(rate);
  s.appearPackage = MakeAppearPackage(rate);
  s.destroyPackage = MakeDestroyPackage(rate);
  s.colorBombExpl = MakeColorBombExpl(rate);
  return s;
}

Pattern MapMusicPattern() {
  // C major, unhurried: plucked arpeggios, a round bass and a soft tune. 8 bars of 16 steps.
  Pattern p;
  p.bpm = 96;
  p.stepsPerBeat = 4;
  // 8 bars x 16 steps. At 96 beats per minute a step is 0.15625 s, so the loop lasts 20 s.
  p.steps = 128;

  // Each line is one bar: eight notes of two steps make 16. A line with a note too many or too few
  // would push the later bars away from the bass and the tune.
  const std::string arp =
      Eighths({"C4", "G4", "C5", "E5", "G4", "C5", "E5", "G4"}) +
      Eighths({"A3", "E4", "A4", "C5", "E4", "A4", "C5", "E4"}) +
      Eighths({"F3", "C4", "F4", "A4", "C4", "F4", "A4", "C4"}) +
      Eighths({"G3", "D4", "G4", "B4", "D4", "G4", "B4", "D4"}) +
      Eighths({"C4", "G4", "C5", "E5", "G4", "C5", "E5", "G4"}) +
      Eighths({"A3", "E4", "A4", "C5", "E4", "A4", "C5", "E4"}) +
      Eighths({"D4", "A4", "D5", "F5", "A4", "D5", "F5", "A4"}) +
      Eighths({"G3", "D4", "G4", "B4", "D4", "G4", "B4", "D4"});
  const std::string bass = Hold("C3", 8) + Hold("G2", 8) + Hold("A2", 8) + Hold("E2", 8) +
                           Hold("F2", 8) + Hold("C3", 8) + Hold("G2", 8) + Hold("D3", 8) +
                           Hold("C3", 8) + Hold("G2", 8) + Hold("A2", 8) + Hold("E2", 8) +
                           Hold("D3", 8) + Hold("A2", 8) + Hold("G2", 8) + Hold("B2", 8);
  const std::string tune =
      "E5 - - - D5 - C5 - D5 - - - E5 - - - | C5 - - - - - - - A4 - - - . . . . | "
      "A4 - - - C5 - - - F5 - - - E5 - D5 - | D5 - - - - - - - . . . . B4 - - - | "
      "E5 - - - G5 - - - C6 - - - B5 - A5 - | G5 - - - E5 - - - C5 - - - E5 - - - | "
      "F5 - - - E5 - - - D5 - - - A4 - - - | B4 - - - D5 - - - G5 - - - . . . .";
  // One bar only, against the loop's 128 steps, so it counts on being repeated. Its length has to
  // divide 128 for the accent to stay in the same place.
  const std::string shaker = ". . x . . . x . . . x . . . X .";

  p.tracks = {{Pluck, arp, 0.35f}, {Bass, bass, 0.5f}, {SoftLead, tune, 0.3f},
              {Shaker, shaker, 0.2f}};
  return p;
}

Pattern LevelMusicPattern() {
  // A minor, driving: four-on-the-floor drums, bouncing bass, a bright lead over a pad.
  Pattern p;
  p.bpm = 120;
  p.stepsPerBeat = 4;
  // At 120 beats per minute a step is 0.125 s, so this loop lasts 16 s.
  p.steps = 128;

  // Hits on steps 0, 4, 8 and 12 are the four beats; the extra one on step 15 leads into the next
  // bar. The snare takes beats two and four, and the hat's accents fall between the beats.
  const std::string kick = "X . . . x . . . X . . . x . . x";
  const std::string snare = ". . . . X . . . . . . . X . . .";
  const std::string hat = "x . X . x . X . x . X . x x X .";
  // Four bars, half the lead's length, one chord each: A minor, F, C and G. The last two notes
  // leave the octave pattern to walk back up towards A.
  const std::string bass =
      Eighths({"A2", "A3", "A2", "A3", "A2", "A3", "A2", "A3"}) +
      Eighths({"F2", "F3", "F2", "F3", "F2", "F3", "F2", "F3"}) +
      Eighths({"C3", "C4", "C3", "C4", "C3", "C4", "C3", "C4"}) +
      Eighths({"G2", "G3", "G2", "G3", "G2", "G3", "B2", "D3"});
  const std::string lead =
      "A4 - C5 - E5 - - - D5 - C5 - B4 - C5 - | A4 - - - - - - - C5 - A4 - F4 - A4 - | "
      "G4 - - - C5 - E5 - G5 - - - E5 - C5 - | D5 - - - - - - - B4 - - - G4 - - - | "
      "A4 - C5 - E5 - A5 - G5 - E5 - C5 - E5 - | F5 - - - E5 - - - C5 - - - A4 - - - | "
      "E5 - - - G5 - - - C6 - - - G5 - E5 - | D5 - - - B4 - - - G4 - - - B4 - - -";
  // Three tracks make one chord, a note each: A-C-E, F-A-C, G-C-E, then G-B-D. The voices move by
  // small steps or stay, which keeps the pad smooth; each track's gain is low because three sound
  // at once.
  const std::string padLow = Hold("A3", 16) + Hold("F3", 16) + Hold("G3", 16) + Hold("G3", 16);
  const std::string padMid = Hold("C4", 16) + Hold("A3", 16) + Hold("C4", 16) + Hold("B3", 16);
  const std::string padHigh = Hold("E4", 16) + Hold("C4", 16) + Hold("E4", 16) + Hold("D4", 16);

  p.tracks = {{Kick, kick, 0.8f},     {Snare, snare, 0.4f},   {Hat, hat, 0.18f},
              {Bass, bass, 0.5f},     {Lead, lead, 0.3f},     {Pad, padLow, 0.1f},
              {Pad, padMid, 0.1f},    {Pad, padHigh, 0.1f}};
  return p;
}

// The order is the index MusicBase uses: 0 for the map, 1 for a level. The loops are normalised
// without the edge fade that effects get, since a fade would be heard as a dip each time the loop
// comes round.
std::vector<Buffer> SynthesizeMusic(int rate) {
  std::vector<Buffer> out;
  for (const Pattern& p : {MapMusicPattern(), LevelMusicPattern()}) {
    Buffer loop = RenderLoop(p, rate);
    Normalize(loop, kMusicPeak);
    out.push_back(std::move(loop));
  }
  return out;
}

namespace {

// What the two workers make; each clip takes its own buffer out once, on first use. The workers
// start once, on Prepare or when a clip's samples are first asked for (a run without a sound
// device, headless, never asks, so it makes no sound at all).
struct Synthesis {
  std::once_flag started;
  // Shared futures, because every clip of a worker waits on the same one and a plain future can be
  // read only once.
  std::shared_future<void> effectsDone, musicDone;
  EffectSet<Buffer> effects;
  std::vector<Buffer> music;
};

// How many elements each array field has (what SynthesizeEffects makes), so the clips can be
// handed out before the workers are done.
std::size_t EffectCount(std::string_view field) {
  // A new array field with more than one element needs its count here. Left out, it gets 1, and
  // the worker then fails with an error naming the field.
  if (field == "drop" || field == "destroy") return 4;
  if (field == "star") return 3;
  if (field == "swish" || field == "gameOver" || field == "complete") return 2;
  return 1;
}

// The slots, sized before any worker starts and never resized: clips point at them.
const std::shared_ptr<Synthesis>& Slots() {
  static const std::shared_ptr<Synthesis> s = [] {
    auto made = std::make_shared<Synthesis>();
    ForEachEffectField(
        [](const char* name, auto& slot) {
          // Only array fields need sizing; a single buffer already has its place inside the
          // struct.
          if constexpr (!std::is_same_v<std::decay_t<decltype(slot)>, Buffer>) slot.resize(EffectCount(name));
        },
        made->effects);
    made->music.resize(2);
    return made;
  }();
  return s;
}

// The workers hold the slots (and so their own futures) to the end of the process: exiting never
// waits for them, nor frees what they still write to.
void StartWorkers(const std::shared_ptr<Synthesis>& made) {
  // Callers may race here: one starts the workers and the others wait until both futures are set,
  // so reading a future after this call is valid.
  std::call_once(made->started, [&made] {
    made->effectsDone = std::async(std::launch::async, [made] {
                          EffectSounds fx = SynthesizeEffects();
                          ForEachEffectField(
                              [](const char* name, auto& slot, auto& buffer) {
                                if constexpr (std::is_same_v<std::decay_t<decltype(slot)>, Buffer>) {
                                  slot = std::move(buffer);
                                } else {
                                  // A wrong count is thrown here instead of leaving a clip without
                                  // samples. The exception is kept in the future and comes out in
                                  // whichever clip asks for its effect.
                                  if (buffer.size() != slot.size())
                                    throw std::logic_error(std::string("sound bank: ") + name + " has " +
                                                           std::to_string(buffer.size()) + " elements, not " +
                                                           std::to_string(slot.size()));
                                  // Moves into the existing elements one by one; replacing the
                                  // whole vector would leave the clips' pointers aimed at freed
                                  // memory.
                                  for (std::size_t i = 0; i < slot.size(); ++i) slot[i] = std::move(buffer[i]);
                                }
                              },
                              made->effects, static_cast<EffectSet<Buffer>&>(fx));
                        }).share();
    made->musicDone = std::async(std::launch::async, [made] {
                        std::vector<Buffer> loops = SynthesizeMusic();
                        for (std::size_t i = 0; i < made->music.size() && i < loops.size(); ++i)
                          made->music[i] = std::move(loops[i]);
                      }).share();
  });
}

enum class Worker { Effects, Music };

sound::AudioClipPtr LaterClip(std::string name, int rate, const std::shared_ptr<Synthesis>& s, Worker worker,
                              Buffer* buffer, std::optional<std::size_t> frames = std::nullopt) {
  // The loader captures the shared slots together with the raw buffer pointer, so the buffer
  // cannot be freed before it is read. The clips are mono. Without `frames`, the length is not
  // given ahead of the samples.
  return sound::AudioClip::Later(
      std::move(name), 1, rate,
      [s, worker, buffer] {
        // Makes the clip work even when Prepare was not called; the first request then waits for
        // the full synthesis.
        StartWorkers(s);
        (worker == Worker::Music ? s->musicDone : s->effectsDone).get();  // rethrows what went wrong there
        // Moving avoids a second copy of the samples but empties the slot, so a slot must belong
        // to one clip and be loaded once.
        return std::move(buffer->samples);
      },
      frames);
}

}  // namespace

// Returns without waiting for the synthesis. Calling it early shortens or removes the wait at the
// first sound.
void GameClips::Prepare() { StartWorkers(Slots()); }

// Builds the clip set once and returns the same one afterwards. It does not start the workers, so
// it is cheap to call from Awake.
const GameClips& GameClips::Get() {
  static const GameClips clips = [] {
    const std::shared_ptr<Synthesis>& s = Slots();
    GameClips c;
    // The buffers are only read through the clips, after their worker is done.
    ForEachEffectField(
        [&](const char* name, auto& clip, auto& buffer) {
          if constexpr (std::is_same_v<std::decay_t<decltype(buffer)>, Buffer>) {
            clip = LaterClip(ClipName(name), synth::kRate, s, Worker::Effects, &buffer);
          } else {
            clip.clear();
            // Counts with EffectCount, as the slots were sized, so `buffer[i]` exists although the
            // worker may not have run.
            for (std::size_t i = 0; i < EffectCount(name); ++i)
              clip.push_back(LaterClip(ClipName(name, int(i)), synth::kRate, s, Worker::Effects, &buffer[i]));
          }
        },
        c.effects, s->effects);
    // The loops' lengths follow from their patterns, so playing one need not wait for its samples.
    const Pattern patterns[] = {MapMusicPattern(), LevelMusicPattern()};
    // The lengths given are 20 s and 16 s at kMusicRate, taken from the same patterns the worker
    // renders. If the worker used another rate or pattern, the announced length would not match
    // the samples.
    for (std::size_t i = 0; i < 2; ++i)
      c.music.push_back(LaterClip(ClipName("music", int(i)), kMusicRate, s, Worker::Music, &s->music[i],
                                  Buffer::SamplesIn(patterns[i].seconds(), kMusicRate)));
    return c;
  }();
  return clips;
}
