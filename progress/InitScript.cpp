/*
 * Ties the player's progress to the life of the scene object. Awake loads the progress from the
 * record and hands it a save callback, so later changes persist through the same holder;
 * disabling, pausing and quitting meet in SaveProgress with their own exit date. progress_ is used
 * without a null check, so SetProgress must come before Awake, while the record holder, popups
 * canvas and quit panel may be absent.
 */
#include "progress/InitScript.h"

#include <algorithm>
#include <cstdio>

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
#include "services/RecordStore.h"

using engine::Debug;
using engine::GameObject;

namespace {

// A missing holder and test mode both turn the save into a no-op, so callers need no check of
// their own.
void SaveUnlessTest(RecordStore* holder) {
  if (holder && !holder->isTest) holder->SaveUserData();
}

}  // namespace

// Points into the holder's own data, so a change made through it is a change to the record itself.
GameData* InitScript::Record() const { return db ? &db->data : nullptr; }

void InitScript::SaveRecord() const { SaveUnlessTest(db.get()); }

DateTimeManager InitScript::RewardPeriod() const {
  return DateTimeManager(Record(), [holder = db] { SaveUnlessTest(holder.get()); });
}

void InitScript::Awake() {
  engine::Time::SetTargetFrameRate(60);
  Instance = this;
  GameData* rec = Record();
  // The callback holds its own copy of db instead of this object. withPreferences also flushes the
  // preference store; in test mode neither is written.
  progress_->Load(rec, [holder = db](bool withPreferences) {
    if (!holder || holder->isTest) return;
    holder->SaveUserData();
    if (withPreferences) engine::PlayerPrefs::Save();
  });
  const DateTimeManager period = RewardPeriod();
  // The index is the numeric value of RewardedAdsType, the same one RewardedReachedLimit uses, so
  // the names must stay in that order.
  for (std::size_t t = 0; t < dailyRewardedShown.size(); ++t) {
    dailyRewardedShown[t] = engine::PlayerPrefs::GetInt(kRewardedAdsTypeNames[t], 0);
    dailyRewardedShownDate[t] = period.GetLastDateTime(kRewardedAdsTypeNames[t]);
  }
  if (rec) {
    if (usernameTxt) usernameTxt->text = rec->UName;
    // Must follow Load, which sets the record it seeds and would otherwise read over the seeded
    // values, and precede RestoreVolume, which is handed the seeded sound fields.
    progress_->SeedFirstLaunch();
  }
  GameObject* canvas = popups.get();
  if (!rate)
    if (const engine::Template* t = engine::Resources::Load("Prefabs/Rate"); t && canvas) {
      rate = engine::Instantiate(t, &canvas->transform());
      if (rate) {
        rate->SetActive(false);
        rate->transform().SetLocalPosition({0, 0, 0});
        rate->transform().SetLocalScale({1, 1, 1});
      }
    }
  // The camera-aspect fitting of the map background joins with the scene flow.
  if (rec) {
    if (soundBank) soundBank->RestoreVolume(*rec);
    if (musicBank) musicBank->RestoreVolume(*rec);
  }
  enableUnityAds = false;
  enableSecondNetworkAds = false;
  // The social manager and the ad request are added here by the services that own them.
  enableAds = true;
  // All popups start closed.
  if (canvas)
    for (GameObject* child : canvas->transform().children()) child->SetActive(false);
}

void InitScript::Start() {
  Debug::Log("init..............");
  ShowBannerAd();
}

// Passing true writes the timer even at 0, replacing an older positive value; the pause and quit
// saves leave the old text in that case.
void InitScript::OnDisable() {
  // The scene goes (a reload for Try again or Play again too): while no view runs the refill, the
  // exit date stays the moment it stopped, so the time spent in a level counts at the next catch-up.
  SaveProgress(true, progress_->ExitDateToKeep());
}

void InitScript::OnDestroy() {
  // On a reload a newer object may already have set Instance in its Awake; that one must not be
  // cleared.
  if (Instance == this) Instance.Reset();
}

void InitScript::OnApplicationPause(bool paused) {
  if (paused) SaveProgress(false, date_text::Now());
}

void InitScript::OnApplicationQuit() { SaveProgress(false, date_text::Now()); }

void InitScript::SaveProgress(bool timerAlways, const std::string& exitDate) {
  progress_->SaveTo(timerAlways, exitDate);
}

void InitScript::Update() {
  if (engine::Input::GetKeyUp(engine::KeyCode::U)) {
    Debug::Log("11");
    passEveryLevelAsked.Raise();
  }
}

void InitScript::SpendGems(int count) {
  // Tests the same bound as the spend itself, and before it: with 12 gems and a price of 12 the
  // sound plays, whereas afterwards 12 would be compared with 0.
  if (count <= progress_->gems()) PlaySound(&SoundBase::cash);
  progress_->SpendGems(count);
}

void InitScript::PurchaseSucceded() {
  AddGems(waitedPurchaseGems);
  // Cleared so that a second call pays nothing more.
  waitedPurchaseGems = 0;
}

std::string InitScript::GetLevelKey(int number) {
  char buf[40];
  // Pads to three digits: level 7 gives "Level.007.StarsCount". Stars are stored under this text,
  // so changing the format loses sight of saved ones.
  std::snprintf(buf, sizeof buf, "Level.%03d.StarsCount", number);
  return buf;
}

void InitScript::SaveLevelStarsCount(int level, int starsCount) {
  Debug::Log("Stars count " + std::to_string(starsCount) + " of level " + std::to_string(level) + " saved.");
  engine::PlayerPrefs::SetInt(GetLevelKey(level), starsCount);
  if (GameData* rec = progress_->record())
    for (ULevelsStars& s : rec->ULevelStars)
      if (s.levelNo == level) s.stars = starsCount;
  SaveRecord();
}

void InitScript::ShowRate() {
  if (rate) rate->SetActive(true);
}

void InitScript::Returnmain() {
  if (QuitPanel) QuitPanel->SetActive(true);
  ShowRectAd();
  HideBannerAd();
}

void InitScript::QUIT() { engine::Application::Quit(); }

void InitScript::NOQUIT() {
  HideRectAd();
  ShowBannerAd();
}

bool InitScript::quitPanelShown() const { return QuitPanel && QuitPanel->activeSelf(); }

void InitScript::OnBackOnMap() {
  if (!QuitPanel) return QUIT();
  // Another popup open on the map takes the back key itself (it closes).
  if (engine::GameObject* canvas = popups.get())
    for (engine::GameObject* child : canvas->transform().children())
      if (child != QuitPanel.get() && child->activeSelf()) return;
  // The loop above skips the quit panel itself; otherwise an open one would return early and the
  // back key could not close it.
  if (quitPanelShown()) {
    NOQUIT();
    // NOQUIT just swaps the ads back, so the panel is closed here.
    QuitPanel->SetActive(false);
  } else {
    Returnmain();
  }
}
