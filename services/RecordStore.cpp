#include "services/RecordStore.h"

#include <system_error>
#include <utility>

#include "platform/engine/Excerpt.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/SaveStatus.h"
#include "platform/sdk/CloudDatabase.h"
#include "services/RecordCheck.h"
#include "services/SavedProgress.h"

using engine::Debug;

namespace {
// How the cloud copy of the record is named to SaveStatus.
constexpr const char* kCloudStore = "the cloud record";

sdk::DatabaseReference UserNode(const std::string& uid) {
  return sdk::CloudDatabase::DefaultInstance()->RootReference().Child("Users").Child(uid);
}
// "<name>.corrupt" (or ".corrupt.1", ...), never over an earlier copy.
void KeepCopyAside(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path aside = file;
  aside += ".corrupt";
  for (int i = 1; std::filesystem::exists(aside, ec) && i < 1000; ++i) {
    aside = file;
    aside += ".corrupt." + std::to_string(i);
  }
  std::filesystem::copy_file(file, aside, ec);
  if (ec)
    Debug::LogError("The record with damaged values could not be copied to \"" + aside.string() + "\": " + ec.message());
  else
    Debug::LogError("The record with damaged values is kept as \"" + aside.string() + "\".");
}

}  // namespace

RecordStore::RecordStore() {
  data.AddStarLevels();
  data.AddScoreLevels();
  for (int type = static_cast<int>(BoostType::ExtraMoves); type < static_cast<int>(BoostType::None); ++type)
    data.UBoosters.push_back({static_cast<BoostType>(type), 0});
}

void RecordStore::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  LoadLocalRecord();
  if (ReconcileSavedProgress(data)) {
    Debug::Log("The record took level progress from the preference store, where a save had been cut short.");
    SaveUserData();
  }
  dummyData = data;
}

bool RecordStore::IsSignedIn(const GameData& record) { return !record.UID.empty() && record.UID != "none"; }

std::filesystem::path RecordStore::LocalFilePath() { return engine::Paths::DataDir() / "myFile.txt"; }

void RecordStore::LoadLocalRecord() {
  const std::filesystem::path path = LocalFilePath();
  engine::RemoveStaleTemporaries(path);
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;  // first run

  std::string why = "it cannot be read";
  std::optional<GameData> local;
  std::vector<std::string> problems;
  if (const auto text = engine::ReadFile(path)) {
    local = GameData::FromJson(*text, &why, &problems);
  }
  if (!local) {
    std::filesystem::path aside;
    std::string moveError;
    if (engine::MoveAside(path, &aside, &moveError))
      Debug::LogError("The local record \"" + path.string() + "\" cannot be read (" + why + "); it is kept as \"" +
                      aside.string() + "\" and the game starts from the default record.");
    else
      Debug::LogError("The local record \"" + path.string() + "\" cannot be read (" + why +
                      ") and could not be moved aside (" + moveError + "); starting from the default record.");
    return;
  }
  for (const std::string& p : problems)
    Debug::LogError("The local record \"" + path.string() + "\": " + p + ".");
  // Repaired values replace the file at the next save: the file as it was is kept beside it.
  if (CheckRecordValues(*local, {lifeCap}) > 0 || !problems.empty()) KeepCopyAside(path);
  local->UName = data.UName;
  local->UEmail = data.UEmail;
  local->UID = data.UID;
  local->UImageURL = data.UImageURL;
  data = std::move(*local);
}

std::optional<GameData> RecordStore::ReadRecord(const std::string& text, const std::string& source) {
  std::string why;
  std::vector<std::string> problems;
  auto record = GameData::FromJson(text, &why, &problems);
  if (!record) {
    Debug::LogError(source + " cannot be read (" + why + "); it is not used.");
    return std::nullopt;
  }
  for (const std::string& p : problems) Debug::LogError(source + ": " + p + ".");
  CheckRecordValues(*record, {lifeCap});
  return record;
}

bool RecordStore::SaveUserData() {
  json = data.ToJson();
  Debug::Log(json);
  if (IsSignedIn(data)) {
    // Not awaited: a lost write is made good by the next save of the whole record. Its outcome is
    // reported like the local file's, so a failing cloud store tells the player too.
    ++cloudSaves_;
    engine::Ref<RecordStore> self(this);
    UserNode(data.UID).SetRawJsonValueAsync(json).ContinueWithOnMainThread([self, uid = data.UID](const engine::Task<void>& t) {
      const bool saved = t.IsCompletedSuccessfully();
      const std::string why = saved ? "" : t.IsFaulted() ? t.Error() : "the write was cancelled";
      if (!saved) Debug::LogError("Cloud save failed: " + why + ". It is tried again at the next save.");
      // After a sign-out no later save will retry it (ResetOnSignOut).
      if (saved || (self && self->data.UID == uid)) engine::SaveStatus::Report(kCloudStore, saved, why);
    });
  }
  std::string why;
  const bool saved = engine::WriteFileAtomic(LocalFilePath(), json, &why);
  engine::SaveStatus::Report("the record", saved, why);
  if (!saved) Debug::LogError("The local record was not saved: " + why + ". It is tried again at the next save.");
  return saved;
}

void RecordStore::GetUserData() { CheckUserExist(); }

void RecordStore::CheckUserExist() {
  if (!json.empty()) {
    // The cached text is the fetched record of this user, or the last save. A save made before this
    // user signed in holds another identity: taking it would sign the user out of the record.
    if (auto cached = ReadRecord(json, "The cached user record")) {
      if (cached->UID == data.UID || !IsSignedIn(data))
        data = std::move(*cached);
      else
        Debug::Log("The cached record belongs to \"" + cached->UID + "\", not to \"" + data.UID + "\"; it is not applied.");
    }
  }

  const std::string uid = data.UID;
  // Nobody signed in: there is no node to read, as with a user who has none yet.
  const engine::Task<sdk::DataSnapshot> read =
      IsSignedIn(data) ? UserNode(uid).GetValueAsync() : engine::Task<sdk::DataSnapshot>::FromResult({});
  engine::Ref<RecordStore> self(this);
  read.ContinueWithOnMainThread([self, uid, asked = cloudSaves_](const engine::Task<sdk::DataSnapshot>& t) {
    RecordStore* db = self.get();
    if (!db) return;
    if (!t.IsCompletedSuccessfully()) {
      if (t.IsFaulted()) Debug::LogError("Reading the user record failed: " + t.Error());
      return;
    }
    // A sign-out or another sign-in came first: this answer belongs to nobody now.
    if (db->data.UID != uid) {
      Debug::Log("The user record of \"" + uid + "\" arrived after the user changed; it is not used.");
      return;
    }
    const sdk::DataSnapshot& snapshot = t.Result();
    if (!snapshot.exists()) {
      db->SaveUserData();
      return;
    }
    std::string raw = snapshot.GetRawJsonValue();
    auto fetched = db->ReadRecord(raw, "The cloud record of \"" + engine::Excerpt(uid) + "\"");
    if (!fetched) return;
    db->json = std::move(raw);
    // The record holds what other devices saved: it is played from now on, unless this device
    // saved while it was on its way (then it comes in at the next fetch, if nothing is saved first).
    if (db->cloudSaves_ != asked || fetched->UID != uid) return;
    db->data = std::move(*fetched);
    // The map and the popups read the level progress from the preferences: they get it too (and
    // what only this device's preferences held goes into the record).
    ReconcileSavedProgress(db->data);
    db->json = db->data.ToJson();
    std::string why;
    if (!db->isTest && !engine::WriteFileAtomic(LocalFilePath(), db->json, &why))
      Debug::LogError("The fetched record was not kept in the local file: " + why + ".");
  });
}

void RecordStore::ResetOnSignOut() {
  // Nothing is written to the cloud while signed out, so a failed cloud write cannot be made good
  // now; left counted as failing, it would keep the next failure from being told.
  if (engine::SaveStatus::Drop(kCloudStore))
    Debug::LogError("The cloud record of \"" + engine::Excerpt(data.UID) +
                    "\" was left behind by a failed save at sign-out; the local file has the progress.");
  dummyData.UID = "none";
  dummyData.UName = "none";
  dummyData.UEmail = "none";
  dummyData.UImageURL = "";
  json.clear();
  data = dummyData;
  isLogout = false;
}
