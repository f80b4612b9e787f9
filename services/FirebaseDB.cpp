#include "services/FirebaseDB.h"

#include <system_error>
#include <utility>

#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/sdk/CloudDatabase.h"

using engine::Debug;

FirebaseDB* FirebaseDB::instance = nullptr;

namespace {
sdk::DatabaseReference UserNode(const std::string& uid) {
  return sdk::CloudDatabase::DefaultInstance()->RootReference().Child("Users").Child(uid);
}
}  // namespace

FirebaseDB::FirebaseDB() {
  data.AddStarLevels();
  data.AddScoreLevels();
  for (int type = static_cast<int>(BoostType::ExtraMoves); type < static_cast<int>(BoostType::None); ++type)
    data.UBoosters.push_back({static_cast<BoostType>(type), 0});
}

FirebaseDB::~FirebaseDB() {
  if (instance == this) {
    instance = nullptr;
    GameData::instance = nullptr;
  }
}

void FirebaseDB::Awake() {
  if (instance && instance != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  GameData::instance = &data;
  engine::DontDestroyOnLoad(gameObject());
  LoadLocalRecord();
  dummyData = data;
}

void FirebaseDB::OnDestroy() {
  if (instance == this) {
    instance = nullptr;
    GameData::instance = nullptr;
  }
}

bool FirebaseDB::IsSignedIn(const GameData& record) { return !record.UID.empty() && record.UID != "none"; }

std::filesystem::path FirebaseDB::LocalFilePath() { return engine::Paths::DataDir() / "myFile.txt"; }

void FirebaseDB::LoadLocalRecord() {
  const std::filesystem::path path = LocalFilePath();
  const auto text = engine::ReadFile(path);
  if (!text) return;  // first run

  std::string why;
  auto local = GameData::FromJson(*text, &why);
  if (!local) {
    std::filesystem::path aside = path;
    aside += ".corrupt";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec)
      Debug::LogError("The local record \"" + path.string() + "\" cannot be read (" + why +
                      ") and could not be moved aside (" + ec.message() + "); starting from the default record.");
    else
      Debug::LogError("The local record \"" + path.string() + "\" cannot be read (" + why + "); it is kept as \"" +
                      aside.string() + "\" and the game starts from the default record.");
    return;
  }
  local->UName = data.UName;
  local->UEmail = data.UEmail;
  local->UID = data.UID;
  local->UImageURL = data.UImageURL;
  data = std::move(*local);
}

void FirebaseDB::SaveUserData() {
  json = data.ToJson();
  Debug::Log(json);
  if (IsSignedIn(data)) {
    // Not awaited: a lost write is made good by the next save of the whole record.
    UserNode(data.UID).SetRawJsonValueAsync(json).ContinueWithOnMainThread([](const engine::Task<void>& t) {
      if (t.IsFaulted()) Debug::LogError("Cloud save failed: " + t.Error());
    });
  }
  std::string why;
  if (!engine::WriteFileAtomic(LocalFilePath(), json, &why)) Debug::LogError("The local record was not saved: " + why);
}

void FirebaseDB::GetUserData() { CheckUserExist(); }

void FirebaseDB::CheckUserExist() {
  if (!json.empty()) {
    std::string why;
    if (auto cached = GameData::FromJson(json, &why))
      data = std::move(*cached);
    else
      Debug::LogError("The cached user record cannot be read (" + why + "); the record in use is kept.");
  }

  const std::string uid = data.UID;
  // Nobody signed in: there is no node to read, as with a user who has none yet.
  const engine::Task<sdk::DataSnapshot> read =
      IsSignedIn(data) ? UserNode(uid).GetValueAsync() : engine::Task<sdk::DataSnapshot>::FromResult({});
  engine::Ref<FirebaseDB> self(this);
  read.ContinueWithOnMainThread([self, uid](const engine::Task<sdk::DataSnapshot>& t) {
    FirebaseDB* db = self.get();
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
    std::string why;
    if (!GameData::FromJson(raw, &why)) {
      Debug::LogError("The cloud record of \"" + uid + "\" cannot be read (" + why + "); it is not used.");
      return;
    }
    db->json = std::move(raw);
  });
}

void FirebaseDB::ResetOnSignOut() {
  dummyData.UID = "none";
  dummyData.UName = "none";
  dummyData.UEmail = "none";
  dummyData.UImageURL = "";
  json.clear();
  data = dummyData;
  isLogout = false;
}
