#pragma once
// What the popups' classes share: the live session and player object, the popups they open, and
// the numbers their buttons show.
#include <optional>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/render/Graphic.h"

class InitScript;
class LevelManager;
class MusicBase;
class RecordStore;
class SoundBase;

namespace popup_support {

LevelManager* Session();
InitScript* Player();
// The popup of "CanvasGlobal" named `name`; null when absent.
engine::GameObject* Global(std::string_view name);
// Shows the popup of "CanvasGlobal" named `name`, if there is one.
void ShowGlobal(std::string_view name);
void SetShown(engine::GameObject* go, bool shown);
render::Text* TextOf(engine::GameObject* go);
// The number on the label `child` of `button` (its "Price", its "Count"): nullopt when it holds none.
std::optional<int> NumberOn(engine::GameObject* button, std::string_view child);
void SaveRecordUnlessTest(RecordStore* db);

// The off markers of the popup's sound and music switches ("Image/Sound/SoundOff",
// "Image/Music/MusicOff") as the record has them.
void ShowSoundMarkers(engine::GameObject* popup, const RecordStore* db);
// The switches, each given its bank, off marker and the record's holder.
void ToggleSound(SoundBase* bank, engine::GameObject* off, RecordStore* db);
void ToggleMusic(MusicBase* bank, engine::GameObject* off, RecordStore* db);
// The game's page in the store; the record remembers the player went there.
void RateTheGame(RecordStore* db);

}  // namespace popup_support
