#pragma once
// The one holder of the player's record (its owner: services/RecordStoreOwner.h). Every Part reads and writes `data`; a change is followed
// by SaveUserData() (unless `isTest`), which writes the whole record to the cloud database (while a
// user is signed in) and to the local file. The record is fetched from the cloud at sign-in.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "services/GameData.h"

class RecordStore : public engine::Behaviour {
 public:
  // The last text saved, or the last text fetched from the cloud.
  std::string json;
  // The record in use.
  GameData data;
  // The record `data` held on creation; made the record in use again at sign-out.
  GameData dummyData;
  // A sign-out was asked for in the game scene; the account screen acts on it.
  bool isLogout = false;
  // While set, callers skip their saves (the record made for a new user at sign-in is still saved).
  bool isTest = false;
  // Lives above this in a loaded record are lowered to it (the player-state object's CapOfLife).
  int lifeCap = 5;

  // `data` starts as the default record: identity "none", 5 lives, no gems, both volumes on, levels
  // 1 to 100 with no stars and no score, every boost with quantity 0.
  RecordStore();

  // Takes `data` from the local file when one is there (see LoadLocalRecord), brings it and the
  // preference store together (ReconcileSavedProgress), then keeps that as `dummyData`.
  void Awake() override;

  // json = the record's text; to the cloud node "Users"/UID while signed in; to the local file.
  // Either write, when it fails, is reported to SaveStatus (the player is told) and made good by
  // the next save, which writes the whole record again. False when the local file was not written;
  // the cloud write's outcome arrives later.
  bool SaveUserData();
  void GetUserData();
  // Applies the cached text, then reads the user's cloud node: a missing node is created from the
  // record in use, a present one becomes `json` and `data` (and the local file) when it arrives,
  // or, when a cloud save was made while it was on its way, `data` at the next fetch.
  void CheckUserExist();
  // Sign-out: the default record, without identity, becomes the record in use; `json` is emptied.
  void ResetOnSignOut();

  // A user is signed in: the record's UID is neither empty nor "none".
  static bool IsSignedIn(const GameData& record);
  // engine::Paths::DataDir() / "myFile.txt".
  static std::filesystem::path LocalFilePath();

 private:
  // The saved progress of the last run. Nobody is signed in yet at start, so the identity stays
  // that of the default record. Values out of range are put back in range; a file that cannot be
  // read or parsed, whatever the damage, is moved aside as "myFile.txt.corrupt" (".corrupt.1", ...)
  // and the game goes on from the default record and the preference store's progress. Temporary
  // files of saves a kill interrupted are removed.
  void LoadLocalRecord();
  // The record text of the cloud or the cache, checked like the local file; nullopt when unusable.
  std::optional<GameData> ReadRecord(const std::string& text, const std::string& source);

  // Cloud saves asked for so far: a fetch answered after one is older than the record in use.
  unsigned cloudSaves_ = 0;
};
