/*
 * Holds the player's lives and gems while the game runs, and keeps them, the boosts and the level
 * stars in the player's record. Awake reads the record, applies first-launch values and closes the
 * popups; later changes update the record's fields and then ask for a save, which is skipped in
 * test mode or without a record holder. Map clicks arrive through a subscription that lasts from
 * OnEnable to OnDisable. Disabling, pausing and quitting store the life timer and exit time that
 * the next Awake reads.
 */
#include "progress/InitScript.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "audio/MusicBase.h"
#include "audio/SoundBase.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/render/EventSystem.h"
#include "platform/render/RectTransform.h"
#include "progress/DateTimeManager.h"
#include "progress/LevelSession.h"
#include "progress/MapCalls.h"
#include "progress/PopupCalls.h"
#include "services/FirebaseDB.h"

using engine::Debug;
using engine::GameObject;

namespace {

// A damaged number in the record must not stop the game: it reads as `fallback`, with a word.
int ParseIntField(const std::string& text, const char* field, int fallback) {
  int v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  auto r = std::from_chars(b, e, v);
  // Both tests are needed: from_chars stops quietly at the first character that does not fit, so
  // "12a" reads as 12 with no error and only the end pointer shows the rest. Empty and
  // out-of-range texts fail by the error code.
  if (r.ec != std::errc() || r.ptr != e) {
    Debug::LogError(std::string("The record's ") + field + " \"" + text + "\" is not a whole number; using " +
                    std::to_string(fallback) + ".");
    return fallback;
  }
  return v;
}

float ParseFloatField(const std::string& text, const char* field) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // The second test is false for NaN alone, which strtof accepts as the text "nan".
  if (end != text.c_str() + text.size() || !(v == v)) {
    Debug::LogError(std::string("The record's ") + field + " \"" + text + "\" is not a number; using 0.");
    return 0;
  }
  return v;
}

// Real-number text as the record keeps it: no trailing zeros ("960", "125.7").
std::string FloatText(float v) {
  char buf[32];
  // %g keeps six significant digits: 1234.567 is written as "1234.57".
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

GameData* Record() { return FirebaseDB::instance ? &FirebaseDB::instance->data : nullptr; }

void SaveRecord() {
  if (FirebaseDB::instance && !FirebaseDB::instance->isTest) FirebaseDB::instance->SaveUserData();
}

// Changes the record in memory only; callers save afterwards.
void WriteLifes() {
  if (GameData* rec = Record()) rec->ULifes = std::to_string(InitScript::Lifes);
}

// A popup that does not exist counts as closed.
bool PopupShown(std::string_view name) {
  GameObject* popup = PopupCalls::Global(name);
  return popup && popup->activeSelf();
}

}  // namespace

void InitScript::Awake() {
  engine::Time::SetTargetFrameRate(60);
  Instance = this;
  GameData* rec = Record();
  if (!rec) {
    Debug::LogError("No player record holder: lives, gems and boosts start empty and are not saved.");
  } else {
    RestLifeTimer = ParseFloatField(rec->URestLifeTimer, "URestLifeTimer");
    DateOfExit = rec->UDateOfExit;
    Debug::Log("DateOfExit " + DateOfExit);
    // Unreadable gems become 0, while unreadable lives on the next line become a full set.
    // Negative numbers are raised to 0; lives above the cap stay until GetLife trims them.
    Gems = std::max(0, ParseIntField(rec->UGems, "UGems", 0));
    Lifes = std::max(0, ParseIntField(rec->ULifes, "ULifes", CapOfLife));
  }
  for (std::size_t t = 0; t < dailyRewardedShown.size(); ++t) {
    dailyRewardedShown[t] = engine::PlayerPrefs::GetInt(kRewardedAdsTypeNames[t], 0);
    // The shown count is kept per reward type, but the date ignores its key: each entry gets the
    // one shared period start, or the present time when none is running.
    dailyRewardedShownDate[t] = DateTimeManager::GetLastDateTime(kRewardedAdsTypeNames[t]);
  }
  if (rec) {
    if (usernameTxt) usernameTxt->text = rec->UName;
    // "0" marks a record that was never launched. The starting values replace what was read above,
    // so this has to come after the reading.
    if (rec->ULauched == "0") {
      Lifes = CapOfLife;
      rec->ULifes = std::to_string(Lifes);
      Gems = FirstGems;
      rec->UGems = std::to_string(Gems);
      rec->UMusic = "1";
      rec->USound = "1";
      rec->ULauched = "1";
    }
  }
  GameObject* canvas = GameObject::Find("CanvasGlobal");
  if (!rate)
    if (const engine::Template* t = engine::Resources::Load("Prefabs/Rate"); t && canvas) {
      // As a child of the canvas, the panel is also among those closed at the end of Awake.
      rate = engine::Instantiate(t, &canvas->transform());
      if (rate) {
        rate->SetActive(false);
        rate->transform().SetLocalPosition({0, 0, 0});
        rate->transform().SetLocalScale({1, 1, 1});
      }
    }
  // The camera-aspect fitting of the map background joins with the scene flow.
  if (rec) {
    // Comes after the first-launch block, so that the restored volumes see the "1" written there.
    SoundBase::RestoreVolume(*rec);
    MusicBase::RestoreVolume(*rec);
  }
  enableUnityAds = false;
  enableChartboostAds = false;
  // The social manager and the ad request are added here by the services that own them.
  enableGoogleMobileAds = true;
  // All popups start closed.
  if (canvas)
    for (GameObject* child : canvas->transform().children()) child->SetActive(false);
}

void InitScript::Start() {
  Debug::Log("init..............");
  ShowBannerAd();
}

void InitScript::OnEnable() {
  // The callback holds a reference it can test instead of a bare pointer, so a click that arrives
  // after this object is gone does nothing.
  engine::Ref<InitScript> self(this);
  levelSelectedToken_ = MapCalls::LevelSelected.Add([self](LevelsMap* sender, const LevelReachedEventArgs& args) {
    if (self) self->OnLevelClicked(sender, args);
  });
}

void InitScript::OnDisable() {
  MapCalls::LevelSelected.Remove(levelSelectedToken_);
  levelSelectedToken_ = 0;
  // The life timer is written here even at 0; pause and quit keep the stored text in that case.
  SaveProgress(true);
}

void InitScript::OnDestroy() {
  // A newer object may have taken over Instance; it must not be cleared by the older one going
  // away.
  if (Instance == this) Instance.Reset();
}

void InitScript::OnApplicationPause(bool paused) {
  if (paused) SaveProgress(false);
}

void InitScript::OnApplicationQuit() { SaveProgress(false); }

void InitScript::SaveProgress(bool timerAlways) {
  GameData* rec = Record();
  if (!rec) return;
  // With timerAlways false, a timer of 0 leaves the record's text alone, while 125.7 replaces it
  // with "125.7".
  if (timerAlways || RestLifeTimer > 0) rec->URestLifeTimer = FloatText(RestLifeTimer);
  rec->ULifes = std::to_string(Lifes);
  rec->UDateOfExit = date_text::Now();
  SaveRecord();
}

void InitScript::Update() {
  if (engine::Input::GetKeyUp(engine::KeyCode::U)) {
    // Developer key: every level of the map but the last counts as passed with one star.
    Debug::Log("11");
    GameObject* levels = GameObject::Find("Levels");
    const int count = levels ? static_cast<int>(levels->transform().children().size()) : 0;
    // Levels are numbered from 1, so 20 children give levels 1 to 19. With one child or none the
    // loop does not run.
    for (int i = 1; i < count; ++i) SaveLevelStarsCount(i, 1);
    if (MapCalls::Refresh) MapCalls::Refresh();
  }
}

// Reading can also write: with a cap of 5, 7 lives are cut to 5 and the record is saved.
int InitScript::GetLife() {
  if (Lifes > CapOfLife) {
    Lifes = CapOfLife;
    WriteLifes();
    SaveRecord();
  }
  return Lifes;
}

void InitScript::AddLife(int count) {
  // A negative count takes lives away, down to 0. With a cap of 5, 4 lives plus 3 give 5.
  Lifes = std::clamp(Lifes + count, 0, CapOfLife);
  WriteLifes();
  if (FirebaseDB::instance && !FirebaseDB::instance->isTest) {
    FirebaseDB::instance->SaveUserData();
    engine::PlayerPrefs::Save();
  }
}

void InitScript::SpendLife(int count) {
  // With no lives left nothing changes, and no save is made.
  if (Lifes < 1) return;
  Lifes = std::max(0, Lifes - count);
  WriteLifes();
  SaveRecord();
}

void InitScript::RestoreLifes() {
  Lifes = CapOfLife;
  WriteLifes();
  SaveRecord();
}

void InitScript::SetGems(int count) {
  Gems = count;
  if (GameData* rec = Record()) rec->UGems = std::to_string(Gems);
  SaveRecord();
}

// Goes through SetGems, so that the number, the record and the save stay together.
void InitScript::AddGems(int count) { SetGems(Gems + count); }

void InitScript::SpendGems(int count) {
  // Spending is all or nothing: asking for 30 with 20 held leaves 20, with no sound and no save.
  if (count > Gems) {
    Debug::LogError("Not spending " + std::to_string(count) + " gems: only " + std::to_string(Gems) + " are held.");
    return;
  }
  if (SoundBase::Instance) SoundBase::Play(SoundBase::Instance->cash);
  SetGems(Gems - count);
}

void InitScript::PurchaseSucceded() {
  AddGems(waitedPurchaseGems);
  // Cleared so that a repeated call adds 0 gems and does not pay out twice.
  waitedPurchaseGems = 0;
}

// Raises the stock of entries the record already has; a type with no entry is not added. The price
// is not used here, and no gems are taken.
void InitScript::BuyBoost(BoostType boostType, int /*price*/, int count) {
  if (GameData* rec = Record())
    for (BoostTypes& b : rec->UBoosters)
      if (b.type == boostType) b.quantity += count;
  SaveRecord();
}

void InitScript::SpendBoost(BoostType boostType) {
  // The quantity test keeps a stock from falling below 0; the save follows even when nothing was
  // spent.
  if (GameData* rec = Record())
    for (BoostTypes& b : rec->UBoosters)
      if (b.type == boostType && b.quantity >= 1) b.quantity -= 1;
  SaveRecord();
}

// The first matching entry decides; a type without one, or no record, reads as 0.
int InitScript::BoostStock(BoostType boostType) {
  if (GameData* rec = Record())
    for (const BoostTypes& b : rec->UBoosters)
      if (b.type == boostType) return b.quantity;
  return 0;
}

std::string InitScript::GetLevelKey(int number) {
  char buf[40];
  // Pads to at least three digits: 7 gives "Level.007.StarsCount", and 1234 keeps all four. Stars
  // already stored are found by this exact text, so changing the format would lose them.
  std::snprintf(buf, sizeof buf, "Level.%03d.StarsCount", number);
  return buf;
}

void InitScript::SaveLevelStarsCount(int level, int starsCount) {
  Debug::Log("Stars count " + std::to_string(starsCount) + " of level " + std::to_string(level) + " saved.");
  // Stars are kept twice: in the preferences for whatever level is given, in the record only where
  // it has an entry for that level. The new count replaces the old one, even a higher one.
  engine::PlayerPrefs::SetInt(GetLevelKey(level), starsCount);
  if (GameData* rec = Record())
    for (ULevelsStars& s : rec->ULevelStars)
      if (s.levelNo == level) s.stars = starsCount;
  SaveRecord();
}

void InitScript::ShowRate() {
  if (rate) rate->SetActive(true);
}

void InitScript::OnLevelClicked(LevelsMap* /*sender*/, const LevelReachedEventArgs& args) {
  LevelSession* session = LevelSession::Live();
  // A stored level of 99 or more goes back to 1 before the tests below, so even a click that is
  // then ignored resets it.
  if (engine::PlayerPrefs::GetInt("OpenLevel", session ? session->LevelNumber() : 0) >= 99)
    engine::PlayerPrefs::SetInt("OpenLevel", 1);
  // A click on the interface is not meant for the map under it, and neither is one made while any
  // of the four popups below is open.
  if (render::EventSystem::IsPointerOverGameObject()) return;
  for (const char* popup : {"MenuPlay", "GemsShop", "LiveShop", "Settings"})
    if (PopupShown(popup)) return;
  // Stored before the session loads and the menu opens, so that whatever reads "OpenLevel" from
  // there on finds the new number.
  engine::PlayerPrefs::SetInt("OpenLevel", args.Number);
  Debug::Log("OpenLevel " + std::to_string(args.Number));
  engine::PlayerPrefs::Save();
  if (session) session->LoadChosenLevel();
  openLevel = args.Number;
  if (GameObject* menu = PopupCalls::Global("MenuPlay")) menu->SetActive(true);
  SaveRecord();
}

// Showing the quit panel swaps the banner for the rectangular ad; NOQUIT swaps them back.
void InitScript::Returnmain() {
  if (QUITPANNEL) QUITPANNEL->SetActive(true);
  ShowRectAd();
  HideBannerAd();
}

void InitScript::QUIT() { engine::Application::Quit(); }

void InitScript::NOQUIT() {
  HideRectAd();
  ShowBannerAd();
}

bool InitScript::quitPanelShown() const { return QUITPANNEL && QUITPANNEL->activeSelf(); }

void InitScript::OnBackOnMap() {
  // With no panel to ask the player, the back key quits at once.
  if (!QUITPANNEL) return QUIT();
  // Another popup open on the map takes the back key itself (it closes).
  if (engine::GameObject* canvas = engine::GameObject::Find("CanvasGlobal"))
    for (engine::GameObject* child : canvas->transform().children())
      if (child != QUITPANNEL.get() && child->activeSelf()) return;
  // The back key toggles the panel: a first press opens it, a second one closes it.
  if (quitPanelShown()) {
    NOQUIT();
    // NOQUIT changes the ads only, so the panel has to be hidden here.
    QUITPANNEL->SetActive(false);
  } else {
    Returnmain();
  }
}
