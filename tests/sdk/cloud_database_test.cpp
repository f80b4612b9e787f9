/*
 * Writes JSON under paths of node names, reads it back from a database file, and checks how
 * failures are reported. The fixture opens one database in the data folder, and its Set and Get
 * helpers pass each asynchronous call through Await to get a plain result. Tests about timing or
 * failure skip those helpers: they start the call, let WaitForBackgroundWork finish the queue,
 * then look at the task or step a frame so that continuations run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Json.h"
#include "platform/sdk/LocalCloudDatabase.h"
#include "sdk/CloudTestSupport.h"

namespace quince::test {
namespace {
using sdk::DataSnapshot;
using sdk::DatabaseReference;
using sdk::LocalCloudDatabase;

class LocalCloudDatabaseTest : public CloudTest {
 protected:
  // Must stay above users: members are initialised in declaration order, and users is built from
  // db.
  std::shared_ptr<LocalCloudDatabase> db = std::make_shared<LocalCloudDatabase>(dataDir / "cloud.sqlite3");
  DatabaseReference users = db->RootReference().Child("Users");

  void Set(const DatabaseReference& ref, const std::string& json) { Await(ref.SetRawJsonValueAsync(json)); }
  DataSnapshot Get(const DatabaseReference& ref) { return Await(ref.GetValueAsync()); }
};

TEST_F(LocalCloudDatabaseTest, ReadGivesBackTheTextWrittenAndAbsentNodesHaveNoValue) {
  const std::string record = R"({"UName":"Ann","ULevelStars":[{"levelNo":1,"stars":3}]})";
  Set(users.Child("u1"), record);

  const DataSnapshot found = Get(users.Child("u1"));
  EXPECT_TRUE(found.exists());
  EXPECT_EQ(found.key(), "u1");
  // Compared as text, not as parsed JSON, so key order and spacing have to survive storage.
  EXPECT_EQ(found.GetRawJsonValue(), record);

  // Reading an absent node is a normal success: the task yields a snapshot with exists() false and
  // empty text, not a fault.
  const DataSnapshot missing = Get(users.Child("u2"));
  EXPECT_FALSE(missing.exists());
  EXPECT_EQ(missing.GetRawJsonValue(), "");
}

TEST_F(LocalCloudDatabaseTest, ContinuationsRunLaterOnTheMainThread) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::string> order;
  std::thread::id ranOn;
  users.Child("u1").SetRawJsonValueAsync(R"({"a":"1"})");
  users.Child("u1").GetValueAsync().ContinueWithOnMainThread([&](const engine::Task<DataSnapshot>& t) {
    ranOn = std::this_thread::get_id();
    order.push_back("read " + t.Result().GetRawJsonValue());
  });
  // Finishes both the write and the read, yet must leave the continuation waiting. Had it run
  // here, "read ..." would come first in order.
  engine::WaitForBackgroundWork();
  order.push_back("before the frame");
  StepFrames(1);

  // A read queued after a write sees it.
  EXPECT_EQ(order, (std::vector<std::string>{"before the frame", R"(read {"a":"1"})"}));
  EXPECT_EQ(ranOn, mainThread);
}

TEST_F(LocalCloudDatabaseTest, RejectedWritesFaultAndKeepTheStoredValue) {
  Set(users.Child("u1"), R"({"ok":"1"})");
  struct Case {
    const char* what;
    DatabaseReference ref;
    std::string json;
  };
  const std::vector<Case> cases = {
      {"truncated text", users.Child("u1"), R"({"ok":"2")"},
      {"not JSON at all", users.Child("u1"), "hello"},
      {"empty text", users.Child("u1"), ""},
      {"empty node name", users.Child(""), R"({"ok":"3"})"},
  };
  for (const Case& c : cases) {
    const auto task = c.ref.SetRawJsonValueAsync(c.json);
    engine::WaitForBackgroundWork();
    EXPECT_TRUE(task.IsFaulted()) << c.what;
    EXPECT_FALSE(task.Error().empty()) << c.what;
  }
  // The refused texts carried "2" and "3", so reading "1" shows that no rejected write reached the
  // node.
  EXPECT_EQ(Get(users.Child("u1")).GetRawJsonValue(), R"({"ok":"1"})");
  // Checked without waiting for background work, so a read under an empty name has to be faulted
  // already when the call returns.
  EXPECT_TRUE(users.Child("").GetValueAsync().IsFaulted());
}

// A user id is outside input: whatever it holds, it names exactly one node.
TEST_F(LocalCloudDatabaseTest, HostileNamesAreStoredAndReadBackAsOneNodeEach) {
  const std::vector<std::string> ids = {
      "plain",
      "it's",
      R"(say "hi")",
      "x'); DROP TABLE nodes; --",
      "' OR '1'='1",
      "a/b",
      "a",
      "a%2Fb",
      "100%",
      "_%_",
      "..",
      "Ünïcødé ✓",
      "tab\there",
  };
  // All writes come before the first read, so two names sharing a node would show up. If "a%2Fb"
  // (index 7) were confused with "a/b" (index 5), reading "a/b" would give 7.
  for (std::size_t i = 0; i < ids.size(); ++i) Set(users.Child(ids[i]), "{\"n\":" + std::to_string(i) + "}");

  for (std::size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(Get(users.Child(ids[i])).GetRawJsonValue(), "{\"n\":" + std::to_string(i) + "}") << ids[i];
  // "a/b" is one name, not the child "b" of "a".
  EXPECT_FALSE(Get(users.Child("a").Child("b")).exists());
  EXPECT_FALSE(Get(db->RootReference().Child("nodes")).exists());

  // The table is intact and holds all of them under "Users".
  const auto all = engine::ParseJson(Get(users).GetRawJsonValue());
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->size(), ids.size());
  EXPECT_EQ((*all)["a/b"]["n"], 5);
  EXPECT_EQ((*all)["x'); DROP TABLE nodes; --"]["n"], 3);
}

TEST_F(LocalCloudDatabaseTest, NodesFormATree) {
  Set(users.Child("u1"), R"({"UName":"Ann"})");
  Set(users.Child("u2"), R"({"UName":"Bob"})");
  // A parent reads as the object of its children.
  EXPECT_EQ(Get(users).GetRawJsonValue(), R"({"u1":{"UName":"Ann"},"u2":{"UName":"Bob"}})");
  EXPECT_EQ(Get(db->RootReference()).GetRawJsonValue(), R"({"Users":{"u1":{"UName":"Ann"},"u2":{"UName":"Bob"}}})");

  // A write inside a stored value changes that value; a read inside it finds the part.
  Set(users.Child("u1").Child("UGems"), R"("7")");
  // The added key goes after the existing one. The text is compared exactly, so sorting the keys
  // would put UGems first and fail here.
  EXPECT_EQ(Get(users.Child("u1")).GetRawJsonValue(), R"({"UName":"Ann","UGems":"7"})");
  // A part that is a string reads back as JSON text, quotes included.
  EXPECT_EQ(Get(users.Child("u1").Child("UName")).GetRawJsonValue(), R"("Ann")");
  EXPECT_FALSE(Get(users.Child("u1").Child("UEmail")).exists());

  // null removes a node.
  Set(users.Child("u2"), "null");
  EXPECT_FALSE(Get(users.Child("u2")).exists());

  // Writing a parent replaces everything below it.
  Set(users, R"({"u3":{"UName":"Cy"}})");
  // u1 had been written by its own call, yet replacing the parent still has to remove it.
  EXPECT_FALSE(Get(users.Child("u1")).exists());
  EXPECT_EQ(Get(users.Child("u3")).GetRawJsonValue(), R"({"UName":"Cy"})");
}

TEST_F(LocalCloudDatabaseTest, ValuesOutliveTheDatabaseObject) {
  // The write is queued; the object goes before it runs.
  users.Child("u1").SetRawJsonValueAsync(R"({"UGems":"12"})");
  db.reset();
  engine::WaitForBackgroundWork();

  // A second object on the same file, so the value has to come from disk and not from anything the
  // first one held.
  auto reopened = std::make_shared<LocalCloudDatabase>(dataDir / "cloud.sqlite3");
  EXPECT_EQ(Get(reopened->RootReference().Child("Users").Child("u1")).GetRawJsonValue(), R"({"UGems":"12"})");
}

TEST_F(LocalCloudDatabaseTest, TheDefaultDatabaseLivesInTheDataFolder) {
  const auto def = sdk::CloudDatabase::DefaultInstance();
  EXPECT_EQ(def, sdk::CloudDatabase::DefaultInstance());
  auto* local = dynamic_cast<LocalCloudDatabase*>(def.get());
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->file(), dataDir / "cloud.sqlite3");
  Set(def->RootReference().Child("k"), "1");
  EXPECT_TRUE(std::filesystem::exists(dataDir / "cloud.sqlite3"));
}

TEST_F(LocalCloudDatabaseTest, AnUnopenableFileFaultsTheTask) {
  std::filesystem::create_directories(dataDir / "blocked.sqlite3");  // a folder where the file should be
  auto bad = std::make_shared<LocalCloudDatabase>(dataDir / "blocked.sqlite3");
  const auto write = bad->RootReference().Child("k").SetRawJsonValueAsync("1");
  // Both calls are queued before the wait. The constructor does not report the bad path; each task
  // has to carry the failure itself.
  const auto read = bad->RootReference().Child("k").GetValueAsync();
  engine::WaitForBackgroundWork();
  EXPECT_TRUE(write.IsFaulted());
  EXPECT_TRUE(read.IsFaulted());
  EXPECT_NE(read.Error().find("blocked.sqlite3"), std::string::npos) << read.Error();
}

}  // namespace
}  // namespace quince::test
