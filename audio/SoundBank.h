#pragma once
// The game's sounds, synthesised at start-up. Field names and array orders are those of the
// sound bank's clip fields; SoundBase and MusicBase turn them into clips.
#include <string>
#include <vector>

#include "audio/Synth.h"
#include "platform/sound/AudioClip.h"

// One value per clip field of the sound bank, in the bank's declaration order; arrays keep the
// bank's fixed indices. Held as buffers while synthesising and as clips afterwards.
template <class Clip>
struct EffectSet {
  Clip click;
  std::vector<Clip> swish;     // 0 popup opens, 1 popup closes
  std::vector<Clip> drop;      // a piece lands (any element)
  Clip alert;
  Clip timeOut;                // ticking: time is running out
  std::vector<Clip> star;      // n-th star revealed
  std::vector<Clip> gameOver;  // 0 extra-moves offer, 1 game over
  Clip cash;
  std::vector<Clip> destroy;   // a piece pops (any element)
  Clip boostBomb;
  Clip boostColorReplace;
  Clip explosion;
  Clip getStarIngr;
  Clip strippedExplosion;
  std::vector<Clip> complete;  // 0 pre-win run starts, 1 win fanfare
  Clip block_destroy;
  Clip wrongMatch;
  Clip noMatch;
  Clip appearStipedColorBomb;
  Clip appearPackage;
  Clip destroyPackage;
  Clip colorBombExpl;
};

// Calls f(name, bank.field...) for every clip field, in declaration order, across any number of
// objects that have the bank's field names (an EffectSet, SoundBase).
template <class F, class... Banks>
void ForEachEffectField(F&& f, Banks&... b) {
  f("click", b.click...);
  f("swish", b.swish...);
  f("drop", b.drop...);
  f("alert", b.alert...);
  f("timeOut", b.timeOut...);
  f("star", b.star...);
  f("gameOver", b.gameOver...);
  f("cash", b.cash...);
  f("destroy", b.destroy...);
  f("boostBomb", b.boostBomb...);
  f("boostColorReplace", b.boostColorReplace...);
  f("explosion", b.explosion...);
  f("getStarIngr", b.getStarIngr...);
  f("strippedExplosion", b.strippedExplosion...);
  f("complete", b.complete...);
  f("block_destroy", b.block_destroy...);
  f("wrongMatch", b.wrongMatch...);
  f("noMatch", b.noMatch...);
  f("appearStipedColorBomb", b.appearStipedColorBomb...);
  f("appearPackage", b.appearPackage...);
  f("destroyPackage", b.destroyPackage...);
  f("colorBombExpl", b.colorBombExpl...);
}

// The name a clip goes by: the field, with the index for array elements ("drop[2]").
inline std::string ClipName(const char* field, int index = -1) {
  return index < 0 ? std::string(field) : std::string(field) + "[" + std::to_string(index) + "]";
}

struct EffectSounds : EffectSet<synth::Buffer> {
  struct Named {
    std::string name;
    const synth::Buffer* buffer;
  };
  // Every buffer, in declaration order.
  std::vector<Named> All() const;
};

EffectSounds SynthesizeEffects(int rate = synth::kRate);

// The music is soft-edged and plays for minutes: half the effects' rate is plenty for it and halves
// the start-up work.
inline constexpr int kMusicRate = synth::kRate / 2;

// The two music loops: the calm map tune and the livelier level tune.
synth::Pattern MapMusicPattern();
synth::Pattern LevelMusicPattern();
// Element 0 the map loop, element 1 the level loop.
std::vector<synth::Buffer> SynthesizeMusic(int rate = kMusicRate);

// The clips every bank uses, shared by every bank. They are synthesised once per process on two
// worker threads (the effects, the music) that Prepare starts (the window calls it once its first
// picture is up), so start-up never waits for them: Get hands out the clips at once, and a clip's
// samples are waited for only where they are first needed (the first time it goes to the sound
// device), by which time the workers are usually done. Without Prepare
// the workers start when a clip's samples are first needed; a run that plays to no device (the
// headless one) never needs them.
struct GameClips {
  EffectSet<sound::AudioClipPtr> effects;
  std::vector<sound::AudioClipPtr> music;  // "music[0]" map, "music[1]" level

  // Starts the synthesis (once).
  static void Prepare();
  static const GameClips& Get();
};
