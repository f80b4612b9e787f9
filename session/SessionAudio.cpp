/*
 * Finds a sound by its text name and plays it from the given bank. Two tables map names to
 * SoundBase members: one for single clips, one for lists from which a random clip is played.
 */
#include "session/SessionAudio.h"

#include <utility>

#include "platform/engine/Log.h"

namespace session_audio {

bool PlayNamed(const SoundBase* bank, std::string_view clip) {
  using Clip = sound::AudioClipPtr SoundBase::*;
  using List = std::vector<sound::AudioClipPtr> SoundBase::*;
  // The tables hold pointers to members, not clips, so they are built once and serve whichever
  // bank is passed. A known name returns true even with a null bank, when nothing is heard.
  static const std::pair<std::string_view, Clip> kClips[] = {
      {"appearStipedColorBomb", &SoundBase::appearStipedColorBomb},
      {"appearPackage", &SoundBase::appearPackage},
      {"block_destroy", &SoundBase::block_destroy},
      {"strippedExplosion", &SoundBase::strippedExplosion},
      {"destroyPackage", &SoundBase::destroyPackage},
      {"explosion", &SoundBase::explosion},
      {"colorBombExpl", &SoundBase::colorBombExpl},
      {"wrongMatch", &SoundBase::wrongMatch},
      {"noMatch", &SoundBase::noMatch},
  };
  static const std::pair<std::string_view, List> kLists[] = {{"destroy", &SoundBase::destroy}, {"drop", &SoundBase::drop}};
  for (const auto& [name, field] : kClips)
    if (name == clip) {
      Play(bank, field);
      return true;
    }
  for (const auto& [name, field] : kLists)
    if (name == clip) {
      PlayRandom(bank, field);
      return true;
    }
  engine::Debug::LogError("No sound clip named " + std::string(clip) + ".");
  return false;
}

}  // namespace session_audio
