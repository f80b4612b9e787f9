/*
 * Checks how the record holder keeps three copies of a player's progress in step: its own `data`,
 * the local file myFile.txt and the user's node in the cloud database. A typical test sets fields
 * on the holder, calls a save or a fetch, lets the cloud answer with Settle(), then compares the
 * holder's `json` with what the fixture's helpers read from the file and the node. The order
 * matters, because cloud results arrive only after the call has returned, and several tests act in
 * that gap on purpose. The last tests put a store that refuses writes, or one whose file cannot be
 * made, behind the same calls and watch the shared SaveStatus.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SaveStatus.h"
#include "platform/sdk/LocalCloudDatabase.h"
#include "sdk/CloudTestSupport.h"
#include "services/RecordStore.h"
#include "services/RecordStoreOwner.h"

namespace quince::test {
namespace {
using engine::GameObject;

class RecordStoreTest : public CloudTest {
 protected:
  // The holder has already read the local file when this returns, so a test that needs a saved
  // file must write it first.
  RecordStore* MakeHolder() { return GameObject::Create("RecordStore")->AddComponent<RecordStore>(); }

  sdk::DatabaseReference Node(const std::string& uid) {
    return sdk::CloudDatabase::DefaultInstance()->RootReference().Child("Users").Child(uid);
  }
  // An empty result means the node does not exist, which tests use to prove that nothing was
  // written.
  std::optional<std::string> CloudRecord(const std::string& uid) {
    const sdk::DataSnapshot s = Await(Node(uid).GetValueAsync());
    if (!s.exists()) return std::nullopt;
    return s.GetRawJsonValue();
  }
  void PutCloudRecord(const std::string& uid, const GameData& record) {
    Await(Node(uid).SetRawJsonValueAsync(record.ToJson()));
  }
  // Empty when there is no file, so comparing it with a string also fails if the file is missing.
  std::optional<std::string> LocalFile() { return engine::ReadFile(dataDir / "myFile.txt"); }
  void WriteLocalFile(const std::string& text) {
    ASSERT_TRUE(engine::WriteFileAtomic(dataDir / "myFile.txt", text));
  }
  // What the holder's own defaults are, for comparisons.
  static GameData DefaultRecord() {
    // Never added to a GameObject, unlike the holders from MakeHolder. The record is returned as a
    // copy because this holder ends with the function.
    RecordStore unattached;
    return unattached.data;
  }
};

TEST_F(RecordStoreTest, TheOwnersHolderIsKeptWithItsDefaultRecordUntilItGoes) {
  RecordStoreOwner owner;
  EXPECT_EQ(owner.get(), nullptr);
  // get() only looks and may return null; Get() makes the holder when there is none.
  RecordStore* db = &owner.Get();
  EXPECT_EQ(owner.get(), db);
  EXPECT_TRUE(db->gameObject()->persistent());
  EXPECT_FALSE(db->isTest);

  const GameData& d = db->data;
  EXPECT_EQ(d.UID, "none");
  EXPECT_EQ(d.UName, "none");
  EXPECT_EQ(d.ULives, "5");
  EXPECT_EQ(d.ULaunched, "0");
  ASSERT_EQ(d.ULevelStars.size(), 100u);
  // Levels count from 1, so level n sits at index n - 1 and the last of the 100 entries is level
  // 100.
  EXPECT_EQ(d.ULevelStars.back(), (ULevelsStars{100, 0}));
  ASSERT_EQ(d.Uscore.size(), 100u);
  EXPECT_EQ(d.Uscore.front(), (UScores{1, 0}));
  ASSERT_EQ(d.UBoosters.size(), 8u);
  EXPECT_EQ(d.UBoosters.back(), (BoostTypes{BoostType::Random_color, 0}));
  EXPECT_EQ(db->dummyData, d);
  EXPECT_EQ(db->json, "");

  // A later scene gets the same holder, as it is: one holder, one record.
  EXPECT_EQ(&owner.Get(true), db);
  // The argument of Get counts only when a holder is made. This one was made without it and stays
  // out of test mode, while the new one at the end takes it.
  EXPECT_FALSE(db->isTest);
  StepFrames(1);
  EXPECT_EQ(engine::FindObjectsOfType<RecordStore>().size(), 1u);

  // Once it has gone, the next scene's is made anew.
  engine::Destroy(db->gameObject());
  StepFrames(1);
  EXPECT_EQ(owner.get(), nullptr);
  EXPECT_TRUE(owner.Get(true).isTest);
}

TEST_F(RecordStoreTest, SignedOutSavesWriteTheLocalFileOnly) {
  RecordStore* db = MakeHolder();
  db->data.UGems = "30";
  db->SaveUserData();
  Settle();

  EXPECT_EQ(db->json, db->data.ToJson());
  EXPECT_EQ(LocalFile(), db->json);
  EXPECT_TRUE(LogContains(db->json));
  EXPECT_FALSE(CloudRecord("none").has_value());
  // Looks at the parent of all users too, so a record written under some other id would also be
  // noticed.
  EXPECT_FALSE(Await(sdk::CloudDatabase::DefaultInstance()->RootReference().Child("Users").GetValueAsync()).exists());
}

TEST_F(RecordStoreTest, SignedInSavesWriteTheCloudNodeAndTheLocalFile) {
  // The id is outside input; it must name exactly its own node.
  const std::string uid = "o'neil\"); DROP TABLE nodes; --/x";
  RecordStore* db = MakeHolder();
  db->data.UID = uid;
  db->data.UGems = "30";
  db->SaveUserData();
  Settle();

  EXPECT_EQ(CloudRecord(uid), db->json);
  EXPECT_EQ(LocalFile(), db->json);
  EXPECT_EQ(GameData::FromJson(*CloudRecord(uid))->UGems, "30");
}

TEST_F(RecordStoreTest, FirstFetchOfANewUserCreatesTheRecordFromLocalProgress) {
  RecordStore* db = MakeHolder();
  db->data.UGems = "17";
  db->data.UID = "u1";
  db->GetUserData();
  EXPECT_FALSE(CloudRecord("u1").has_value());  // not before the read has answered
  Settle();

  ASSERT_TRUE(CloudRecord("u1").has_value());
  // The 17 gems set before the fetch show that the record was made from the progress in use, not
  // from defaults.
  EXPECT_EQ(GameData::FromJson(*CloudRecord("u1"))->UGems, "17");
  EXPECT_EQ(db->json, *CloudRecord("u1"));
  EXPECT_EQ(LocalFile(), db->json);
}

TEST_F(RecordStoreTest, AFetchedRecordIsPlayedFromWhenItArrivesAndKeptLocally) {
  GameData cloud = DefaultRecord();
  cloud.UID = "u1";
  cloud.UGems = "40";
  PutCloudRecord("u1", cloud);

  RecordStore* db = MakeHolder();
  db->data.UID = "u1";
  db->data.UGems = "3";
  db->GetUserData();
  Settle();
  EXPECT_EQ(db->json, cloud.ToJson());
  // The fetched 40 gems replace the 3 in use because nothing was saved between the request and its
  // answer.
  EXPECT_EQ(db->data, cloud);
  EXPECT_EQ(LocalFile(), cloud.ToJson()) << "the next start begins from it";
}

TEST_F(RecordStoreTest, ASaveWhileTheFetchIsOnItsWayKeepsTheRecordInUse) {
  GameData cloud = DefaultRecord();
  cloud.UID = "u1";
  cloud.UGems = "40";
  PutCloudRecord("u1", cloud);

  RecordStore* db = MakeHolder();
  db->data.UID = "u1";
  db->data.UGems = "3";
  db->GetUserData();
  // This save falls between the request and its answer. The answer must then leave `data` alone,
  // or the player's 3 gems would turn into the older 40 in the middle of play.
  db->SaveUserData();
  Settle();
  EXPECT_EQ(db->data.UGems, "3");
  // The fetched text comes in at the next fetch, unless a save replaces it first.
  db->SaveUserData();
  Settle();
  db->GetUserData();
  Settle();
  EXPECT_EQ(db->data.UGems, "3");
  EXPECT_EQ(GameData::FromJson(*CloudRecord("u1"))->UGems, "3");
}

// For "old", who has a cloud record, neither fetch writes the file or the node. For "new", who has
// none, the first fetch writes both.
TEST_F(RecordStoreTest, InTestModeOnlyTheRecordOfANewUserIsWritten) {
  GameData cloud = DefaultRecord();
  cloud.UID = "old";
  PutCloudRecord("old", cloud);
  RecordStore* db = MakeHolder();
  db->isTest = true;

  db->data.UID = "old";
  db->GetUserData();
  Settle();
  db->GetUserData();
  Settle();
  EXPECT_FALSE(LocalFile().has_value());
  EXPECT_EQ(CloudRecord("old"), cloud.ToJson());

  db->ResetOnSignOut();
  db->data.UID = "new";
  db->GetUserData();
  Settle();
  EXPECT_TRUE(CloudRecord("new").has_value());
  EXPECT_EQ(LocalFile(), CloudRecord("new"));
}

TEST_F(RecordStoreTest, SignOutRestoresTheDefaultRecordWithoutIdentity) {
  RecordStore* db = MakeHolder();
  const GameData atCreation = db->data;
  GameData cloud = DefaultRecord();
  cloud.UID = "u1";
  cloud.UName = "Ann";
  cloud.UImageURL = "https://pics.test/ann.png";
  cloud.UGems = "40";
  PutCloudRecord("u1", cloud);

  db->data.UID = "u1";
  db->data.UName = "Ann";
  db->GetUserData();
  Settle();
  db->GetUserData();
  // Makes sure the fetched record is really in use; otherwise the reset below would be compared
  // with a record that had never changed.
  ASSERT_EQ(db->data.UGems, "40");
  db->isLogout = true;

  db->ResetOnSignOut();
  EXPECT_EQ(db->data, atCreation);
  EXPECT_EQ(db->data, db->dummyData);
  EXPECT_EQ(db->data.UID, "none");
  EXPECT_EQ(db->data.UName, "none");
  EXPECT_EQ(db->data.UEmail, "none");
  EXPECT_EQ(db->data.UImageURL, "");
  // Text left here could be taken for the next user's record.
  EXPECT_EQ(db->json, "");
  EXPECT_FALSE(db->isLogout);
}

TEST_F(RecordStoreTest, AnAnswerForAUserWhoSignedOutMeanwhileIsDropped) {
  GameData cloud = DefaultRecord();
  cloud.UID = "u1";
  PutCloudRecord("u1", cloud);
  RecordStore* db = MakeHolder();

  db->data.UID = "u1";
  db->GetUserData();
  // The reset puts the UID back to "none", so the answer for "u1" no longer matches the user in
  // the holder.
  db->ResetOnSignOut();
  Settle();
  EXPECT_EQ(db->json, "");

  // Nor is a missing record created for someone else's progress.
  db->data.UID = "u2";
  db->GetUserData();
  // The answer for "u2" finds no record, which would normally create one, but the progress in the
  // holder now belongs to "u3". Neither node may appear.
  db->data.UID = "u3";
  Settle();
  EXPECT_FALSE(CloudRecord("u2").has_value());
  EXPECT_FALSE(CloudRecord("u3").has_value());
}

TEST_F(RecordStoreTest, ACloudRecordOutsideTheLayoutIsNotUsed) {
  // Valid JSON, but an array at the top where the record must be an object.
  Await(Node("u1").SetRawJsonValueAsync(R"([{"UGems":"40"}])"));
  RecordStore* db = MakeHolder();
  db->data.UID = "u1";
  db->data.UGems = "3";
  db->GetUserData();
  Settle();
  // The second fetch shows that the rejected text was not kept to be used later.
  db->GetUserData();
  Settle();

  EXPECT_EQ(db->json, "");
  EXPECT_EQ(db->data.UGems, "3");
  EXPECT_TRUE(LogContains("The cloud record of \"u1\" cannot be read"));
}

TEST_F(RecordStoreTest, ProgressOfTheLastRunIsReadFromTheLocalFile) {
  GameData saved = DefaultRecord();
  saved.UID = "u9";
  saved.UName = "Ann";
  saved.ULives = "2";
  saved.UGems = "25";
  saved.ULaunched = "1";
  saved.UBoosters[3].quantity = 4;
  WriteLocalFile(saved.ToJson());

  RecordStore* db = MakeHolder();
  GameData expected = saved;
  expected.UID = expected.UName = "none";  // nobody is signed in until the account screen says so
  EXPECT_EQ(db->data, expected);
  // Sign-out restores `dummyData`, so it must hold the loaded progress, not the blank defaults.
  EXPECT_EQ(db->dummyData, expected);
}

TEST_F(RecordStoreTest, ACorruptLocalFileIsKeptAsideAndTheDefaultRecordUsed) {
  // Ends in the middle of a value, as a file cut short would.
  const std::string broken = R"({"ULifes":"2","UGems":)";
  WriteLocalFile(broken);

  RecordStore* db = MakeHolder();
  EXPECT_EQ(db->data, DefaultRecord());
  EXPECT_FALSE(LocalFile().has_value());
  EXPECT_EQ(engine::ReadFile(dataDir / "myFile.txt.corrupt"), broken);
  EXPECT_TRUE(LogContains("myFile.txt"));
  bool loggedAsError = false;
  // LogContains is asked about text only, so the lines are searched here for one that is also
  // marked as an error.
  for (const auto& line : engine::Debug::Lines())
    if (line.error && line.text.find("myFile.txt.corrupt") != std::string::npos) loggedAsError = true;
  EXPECT_TRUE(loggedAsError);

  // The next save writes a good file again.
  db->SaveUserData();
  // No Settle() is needed: the local file is written before SaveUserData returns.
  EXPECT_EQ(LocalFile(), db->json);
}


// A cloud store that refuses writes while `refuse` is set; otherwise the local one.
class RefusingCloud final : public sdk::CloudDatabase {
 public:
  explicit RefusingCloud(std::filesystem::path file) : inner_(std::make_shared<sdk::LocalCloudDatabase>(std::move(file))) {}
  bool refuse = true;
  engine::Task<void> SetRawJsonValueAsync(const sdk::NodePath& path, std::string json) override {
    // The refusal comes back as a failed task, the way a real store reports it, not as an
    // exception.
    if (refuse) return engine::Task<void>::FromError("the store refused the write");
    return inner_->SetRawJsonValueAsync(path, std::move(json));
  }
  // Reads pass through even while writes are refused, so a test can still look at the cloud.
  engine::Task<sdk::DataSnapshot> GetValueAsync(const sdk::NodePath& path) override { return inner_->GetValueAsync(path); }

 private:
  std::shared_ptr<sdk::CloudDatabase> inner_;
};

// The cloud write of a save fails (the store refuses it, or the store's own file cannot be made):
// the player is told once, nothing counts the cloud as saved, and the next save writes it.
class CloudWriteFailureTest : public RecordStoreTest, public ::testing::WithParamInterface<bool> {
 protected:
  // SaveStatus is shared by the whole process. It is cleared before and after, so a failure here
  // cannot leak into another test or arrive from one.
  CloudWriteFailureTest() { engine::SaveStatus::ResetForTesting(); }
  ~CloudWriteFailureTest() override { engine::SaveStatus::ResetForTesting(); }
  bool storeRefuses() const { return GetParam(); }
};

TEST_P(CloudWriteFailureTest, ThePlayerIsToldOnceAndTheNextSaveWritesTheCloudAgain) {
  std::shared_ptr<RefusingCloud> refusing;
  if (storeRefuses()) {
    refusing = std::make_shared<RefusingCloud>(dataDir / "cloud.sqlite3");
    sdk::CloudDatabase::SetDefaultInstance(refusing);
  } else {
    // A database file cannot be opened where a folder has its name.
    std::filesystem::create_directories(dataDir / "cloud.sqlite3");  // a folder where its file goes
  }
  RecordStore* db = MakeHolder();
  db->data.UID = "u1";
  db->data.UGems = "30";
  // The result speaks for the local file alone; the cloud failure shows only after Settle().
  EXPECT_TRUE(db->SaveUserData());  // the local file is written
  Settle();
  EXPECT_TRUE(engine::SaveStatus::Failing());
  // Taking the notice uses it up. The second failed save, with 31 gems, still counts as failing
  // but gives no new notice.
  EXPECT_TRUE(engine::SaveStatus::TakeNotice());
  EXPECT_NE(engine::SaveStatus::LastError().find("cloud"), std::string::npos) << engine::SaveStatus::LastError();

  db->data.UGems = "31";
  db->SaveUserData();
  Settle();
  EXPECT_TRUE(engine::SaveStatus::Failing());
  EXPECT_FALSE(engine::SaveStatus::TakeNotice());  // told once

  if (refusing)
    refusing->refuse = false;
  else
    std::filesystem::remove(dataDir / "cloud.sqlite3");
  db->data.UGems = "32";
  db->SaveUserData();
  Settle();
  // One successful cloud write ends the failure, and the node then holds 32, the latest value.
  EXPECT_FALSE(engine::SaveStatus::Failing());
  ASSERT_TRUE(CloudRecord("u1").has_value());
  EXPECT_EQ(GameData::FromJson(*CloudRecord("u1"))->UGems, "32");
}

TEST_P(CloudWriteFailureTest, ASignOutLeavesNoFailureBehindToHideTheNextOne) {
  if (storeRefuses())
    sdk::CloudDatabase::SetDefaultInstance(std::make_shared<RefusingCloud>(dataDir / "cloud.sqlite3"));
  else
    std::filesystem::create_directories(dataDir / "cloud.sqlite3");
  RecordStore* db = MakeHolder();
  db->data.UID = "u1";
  db->SaveUserData();
  // The failure arrives after the user has gone and must not be counted, since no later save for
  // that user would clear it.
  db->ResetOnSignOut();  // before the failed write has answered
  Settle();
  EXPECT_FALSE(engine::SaveStatus::Failing());

  db->data.UID = "u2";
  db->SaveUserData();
  Settle();
  ASSERT_TRUE(engine::SaveStatus::Failing());
  // This time the failure has already been counted, so the reset itself has to clear it, and it
  // logs that it did.
  db->ResetOnSignOut();
  EXPECT_FALSE(engine::SaveStatus::Failing());
  EXPECT_TRUE(LogContains("left behind by a failed save at sign-out"));
}

// Runs each test with false and true; the names replace the plain index in the test's name and may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(HowItFails, CloudWriteFailureTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "StoreRefuses" : "StoreFileCannotBeMade"; });

}  // namespace
}  // namespace quince::test
