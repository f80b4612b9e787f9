#pragma once
// The player-state object of the game scene: lives, gems and the boost stock, kept in the player's
// record (FirebaseDB::instance->data), which is saved after every change unless the holder is in
// test mode. This is the part the session needs; the refill timer label, the map's level click and
// the rewarded-video policy join it with the map and the ads.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "services/GameData.h"

enum class GameState;

class InitScript : public engine::Behaviour {
 public:
  static inline engine::Ref<InitScript> Instance;

  // Shared values.
  static inline int Lifes = 0;
  static inline int Gems = 0;
  static inline float RestLifeTimer = 0;
  static inline std::string DateOfExit;
  static inline bool sound = true;
  static inline bool music = true;
  // The player's picture from the social network, once downloaded.
  static inline render::SpritePtr profilePic;

  // Editor settings (constructor defaults).
  int CapOfLife = 5;
  float TotalTimeForRestLifeHours = 0;
  float TotalTimeForRestLifeMin = 15;
  float TotalTimeForRestLifeSec = 60;
  int FirstGems = 20;
  int rewardedGems = 5;
  // When false, winning a level gives back the life spent to start it.
  bool losingLifeEveryGame = false;
  // Show the rating popup every n-th level started (0: never).
  int ShowRateEvery = 0;
  // The rating popup, hidden until ShowRate.
  engine::Ref<engine::GameObject> rate;
  bool enableGoogleMobileAds = true;

  int lifes() const { return Lifes; }
  void lifes(int value) { Lifes = value; }

  int GetLife();
  void AddLife(int count);
  void SpendLife(int count);
  void RestoreLifes();
  void SetGems(int count);
  void AddGems(int count);
  // Does not check the balance: callers compare Gems with the price first.
  void SpendGems(int count);
  // Adds `count` to the stock of that boost; `price` is paid by the caller.
  void BuyBoost(BoostType boostType, int price, int count);
  // One unit less, never below 0.
  void SpendBoost(BoostType boostType);
  // The stock of a boost in the record (0 when the record lists no such boost).
  static int BoostStock(BoostType boostType);
  void SaveLevelStarsCount(int level, int starsCount);
  static std::string GetLevelKey(int number);
  void ShowRate();
  // Told of every session state; the interstitial rules (ads) hook in here. With no rules, as now,
  // no ad is asked for.
  void CheckAdsEvents(GameState state);

  // The local date-time text used for DateOfExit and the record's dates ("2026-12-22 19:45:23").
  static std::string NowText();

  // Start-up: reads lives, gems, the refill timer and the exit date from the record, seeds a first
  // launch, restores the volumes and closes every popup under "CanvasGlobal".
  void Awake() override;
  void OnDestroy() override;

 private:
  // Saves the record unless the holder is in test mode.
  static void SaveRecord();
  static GameData* Record();
};
