#include "progress/InitScript.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "audio/MusicBase.h"
#include "audio/SoundBase.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"
#include "services/FirebaseDB.h"

using engine::Debug;

namespace {

// A damaged number in the record must not stop the game: it reads as `fallback`, with a word.
int ParseIntField(const std::string& text, const char* field, int fallback) {
  int v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  auto r = std::from_chars(b, e, v);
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
  if (end != text.c_str() + text.size()) {
    Debug::LogError(std::string("The record's ") + field + " \"" + text + "\" is not a number; using 0.");
    return 0;
  }
  return v;
}

}  // namespace

GameData* InitScript::Record() { return FirebaseDB::instance ? &FirebaseDB::instance->data : nullptr; }

void InitScript::SaveRecord() {
  if (FirebaseDB::instance && !FirebaseDB::instance->isTest) FirebaseDB::instance->SaveUserData();
}

std::string InitScript::NowText() {
  const std::time_t t = std::chrono::system_clock::to_time_t(engine::WallClock::Now());
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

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
    Gems = ParseIntField(rec->UGems, "UGems", 0);
    Lifes = ParseIntField(rec->ULifes, "ULifes", CapOfLife);
    if (rec->ULauched == "0") {
      Lifes = CapOfLife;
      rec->ULifes = std::to_string(Lifes);
      Gems = FirstGems;
      rec->UGems = std::to_string(Gems);
      rec->UMusic = "1";
      rec->USound = "1";
      rec->ULauched = "1";
    }
    SoundBase::RestoreVolume(*rec);
    MusicBase::RestoreVolume(*rec);
  }
  // All popups start closed.
  if (engine::GameObject* canvas = engine::GameObject::Find("CanvasGlobal"))
    for (engine::GameObject* child : canvas->transform().children()) child->SetActive(false);
}

void InitScript::OnDestroy() {
  if (Instance == this) Instance.Reset();
}

int InitScript::GetLife() {
  if (Lifes > CapOfLife) {
    Lifes = CapOfLife;
    if (GameData* rec = Record()) rec->ULifes = std::to_string(Lifes);
    SaveRecord();
  }
  return Lifes;
}

void InitScript::AddLife(int count) {
  Lifes += count;
  if (Lifes > CapOfLife) Lifes = CapOfLife;
  if (GameData* rec = Record()) rec->ULifes = std::to_string(Lifes);
  if (FirebaseDB::instance && !FirebaseDB::instance->isTest) {
    FirebaseDB::instance->SaveUserData();
    engine::PlayerPrefs::Save();
  }
}

void InitScript::SpendLife(int count) {
  if (Lifes < 1) return;
  Lifes -= count;
  if (GameData* rec = Record()) rec->ULifes = std::to_string(Lifes);
  SaveRecord();
}

void InitScript::RestoreLifes() {
  Lifes = CapOfLife;
  if (GameData* rec = Record()) rec->ULifes = std::to_string(Lifes);
  SaveRecord();
}

void InitScript::SetGems(int count) {
  Gems = count;
  if (GameData* rec = Record()) rec->UGems = std::to_string(Gems);
  SaveRecord();
}

void InitScript::AddGems(int count) { SetGems(Gems + count); }

void InitScript::SpendGems(int count) {
  if (SoundBase::Instance) SoundBase::Play(SoundBase::Instance->cash);
  SetGems(Gems - count);
}

void InitScript::BuyBoost(BoostType boostType, int /*price*/, int count) {
  if (GameData* rec = Record())
    for (BoostTypes& b : rec->UBoosters)
      if (b.type == boostType) b.quantity += count;
  SaveRecord();
}

void InitScript::SpendBoost(BoostType boostType) {
  if (GameData* rec = Record())
    for (BoostTypes& b : rec->UBoosters)
      if (b.type == boostType && b.quantity >= 1) b.quantity -= 1;
  SaveRecord();
}

int InitScript::BoostStock(BoostType boostType) {
  if (GameData* rec = Record())
    for (const BoostTypes& b : rec->UBoosters)
      if (b.type == boostType) return b.quantity;
  return 0;
}

std::string InitScript::GetLevelKey(int number) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "Level.%03d.StarsCount", number);
  return buf;
}

void InitScript::SaveLevelStarsCount(int level, int starsCount) {
  Debug::Log("Stars count " + std::to_string(starsCount) + " of level " + std::to_string(level) + " saved.");
  engine::PlayerPrefs::SetInt(GetLevelKey(level), starsCount);
  if (GameData* rec = Record())
    for (ULevelsStars& s : rec->ULevelStars)
      if (s.levelNo == level) s.stars = starsCount;
  SaveRecord();
}

void InitScript::ShowRate() {
  if (rate) rate->SetActive(true);
}

void InitScript::CheckAdsEvents(GameState /*state*/) {}
