// The game's network services (platform/sdk) against a real quince-server: two devices of one
// player, each with its own data folder, one of them offline for a while.
#include <chrono>
#include <thread>

#include "platform/engine/MainThread.h"
#include "platform/engine/Task.h"
#include "platform/sdk/Network.h"
#include "platform/sdk/RemoteAuth.h"
#include "platform/sdk/RemoteCloudDatabase.h"
#include "tests/server/ServerFixture.h"

namespace {
using engine::Json;
using quince::test::Store;
using quince::test::ApiClient;
using quince::test::TestServer;

template <class T>
bool Wait(const T& task) {
  // Generous: the password hash and the server share a loaded machine (and the sanitizers) with the suite.
  for (int i = 0; i < 12000 && !task.IsCompleted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return task.IsCompleted();
}

struct Device {
  explicit Device(const TestServer& server, const std::string& name) : dir(server.dir() / name) {
    sdk::ServerConnection::Settings s;
    s.url = "http://127.0.0.1:" + std::to_string(server.port());
    s.sessionFile = dir / "server.session";
    s.firstDelay = std::chrono::milliseconds(10);
    connection = std::make_shared<sdk::ServerConnection>(s);
    auth = sdk::RemoteAuth::Create(connection);
    cloud = std::make_shared<sdk::RemoteCloudDatabase>(connection, dir / "cloud-queue");
  }
  std::string Uid() { return auth->CurrentUser() ? auth->CurrentUser()->UserId() : ""; }
  void Save(const Json& record) {
    auto t = cloud->SetRawJsonValueAsync({"Users", Uid()}, engine::DumpCompact(record));
    ASSERT_TRUE(Wait(t));
    ASSERT_TRUE(t.IsCompletedSuccessfully()) << t.Error();
  }
  // A read the device then plays from, as the game adopts it.
  Json Read() {
    auto t = cloud->GetValueAsync({"Users", Uid()});
    EXPECT_TRUE(Wait(t));
    engine::MainThread::Drain();
    engine::WaitForBackgroundWork();
    if (!t.IsCompletedSuccessfully() || !t.Result().exists()) return nullptr;
    return *engine::ParseJson(t.Result().GetRawJsonValue());
  }
  void SignIn(const std::string& email) {
    auto in = auth->SignInWithEmailAndPasswordAsync(email, "correct horse");
    ASSERT_TRUE(Wait(in));
    ASSERT_TRUE(in.IsCompletedSuccessfully()) << in.ErrorText();
  }
  void WaitUntilSent() {
    for (int i = 0; i < 6000 && cloud->HasQueued(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(cloud->HasQueued());
  }
  std::filesystem::path dir;
  std::shared_ptr<sdk::ServerConnection> connection;
  std::shared_ptr<sdk::RemoteAuth> auth;
  std::shared_ptr<sdk::RemoteCloudDatabase> cloud;
};

Json Record(int gems, int starsOfLevel1) {
  return Json{{"UGems", std::to_string(gems)},
              {"ULevelStars", Json::array({{{"levelNo", 1}, {"stars", starsOfLevel1}}, {{"levelNo", 2}, {"stars", 0}}})},
              {"Uscore", Json::array({{{"level", 1}, {"score", starsOfLevel1 * 1000}}})}};
}

class NetworkServices : public ::testing::Test {
 protected:
  void TearDown() override { sdk::Network::SetReachable(true); }
  TestServer server{Store::Sqlite};
};

TEST_F(NetworkServices, TwoDevicesShareOneAccountsProgressAndAnOfflineSaveArrivesLater) {
  Device phone(server, "phone"), tablet(server, "tablet");
  auto up = phone.auth->CreateUserWithEmailAndPasswordAsync("ada@example.com", "correct horse");
  ASSERT_TRUE(Wait(up));
  ASSERT_TRUE(up.IsCompletedSuccessfully()) << up.ErrorText();
  phone.Save(Record(20, 0));
  EXPECT_EQ(phone.Read()["UGems"], "20");

  auto in = tablet.auth->SignInWithEmailAndPasswordAsync("ada@example.com", "correct horse");
  ASSERT_TRUE(Wait(in));
  ASSERT_EQ(tablet.Uid(), phone.Uid());
  EXPECT_EQ(tablet.Read()["UGems"], "20") << "the phone's save is on the tablet";

  // The tablet buys 5 after the phone's last save reached the server ...
  tablet.Save(Record(25, 0));
  ASSERT_TRUE(tablet.cloud->Flush());
  // ... and the phone, not knowing, wins level 1 and buys 10 gems without a network; the save
  // waits on its disk. (The tablet saves first: with one process-wide network switch, a tablet
  // saving after the network is back would race the phone's queue.)
  sdk::Network::SetReachable(false);
  phone.Save(Record(30, 3));
  EXPECT_TRUE(phone.cloud->HasQueued());
  EXPECT_FALSE(phone.cloud->Flush());
  sdk::Network::SetReachable(true);
  // The network is back: the phone's queue goes out by itself.
  for (int i = 0; i < 6000 && phone.cloud->HasQueued(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(phone.cloud->HasQueued());
  const Json merged = tablet.Read();
  EXPECT_EQ(merged["UGems"], "35");
  EXPECT_EQ(merged["ULevelStars"][0]["stars"], 3) << "won on the phone, open on the tablet";

  // The record's best score is on the leaderboard both see.
  quince::test::ApiClient api = server.Client();
  auto r = api.Call("POST", "/v1/sessions", {{"email", "ada@example.com"}, {"password", "correct horse"}});
  EXPECT_EQ(api.Call("GET", "/v1/levels/1/scores", nullptr, r.body["access"]).body["me"]["score"], 3000);
}

class TwoDevices : public ::testing::TestWithParam<Store> {
 protected:
  void TearDown() override { sdk::Network::SetReachable(true); }
  TestServer server{GetParam()};
};

// The tablet's first put follows only a read: its base is that read, so the server adds what each
// device bought instead of keeping the higher count.
TEST_P(TwoDevices, PurchasesMadeOfflineOnBothSurviveTheSync) {
  Device phone(server, "phone"), tablet(server, "tablet");
  auto up = phone.auth->CreateUserWithEmailAndPasswordAsync("ada@example.com", "correct horse");
  ASSERT_TRUE(Wait(up));
  ASSERT_TRUE(up.IsCompletedSuccessfully()) << up.ErrorText();
  phone.Save(Record(20, 0));
  ASSERT_TRUE(phone.cloud->Flush());
  tablet.SignIn("ada@example.com");
  ASSERT_EQ(tablet.Read()["UGems"], "20");

  sdk::Network::SetReachable(false);
  phone.Save(Record(30, 3));   // bought 10 and won level 1
  tablet.Save(Record(35, 0));  // bought 15
  sdk::Network::SetReachable(true);
  phone.WaitUntilSent();
  tablet.WaitUntilSent();

  for (Device* d : {&phone, &tablet}) {
    const Json merged = d->Read();
    EXPECT_EQ(merged["UGems"], "45") << d->dir.filename();
    EXPECT_EQ(merged["ULevelStars"][0]["stars"], 3) << d->dir.filename();
  }
  // Each plays on from the merged record: the next purchases add up as well.
  phone.Save(Record(50, 3));
  ASSERT_TRUE(phone.cloud->Flush());
  tablet.Save(Record(46, 3));
  ASSERT_TRUE(tablet.cloud->Flush());
  EXPECT_EQ(phone.Read()["UGems"], "51");
}

// The base survives a restart: it is kept in the data folder.
TEST_P(TwoDevices, TheBaseOfTheNextPutIsKeptAcrossARestart) {
  {
    Device phone(server, "phone");
    auto up = phone.auth->CreateUserWithEmailAndPasswordAsync("ada@example.com", "correct horse");
    ASSERT_TRUE(Wait(up));
    phone.Save(Record(20, 0));
    ASSERT_TRUE(phone.cloud->Flush());
  }
  Device tablet(server, "tablet");
  tablet.SignIn("ada@example.com");
  tablet.Save(Record(25, 0));
  ASSERT_TRUE(tablet.cloud->Flush());

  Device phone(server, "phone");
  phone.auth->WaitIdle();
  ASSERT_EQ(phone.Uid(), tablet.Uid());
  phone.Save(Record(22, 0));  // bought 2 on its own copy, after the restart
  ASSERT_TRUE(phone.cloud->Flush());
  EXPECT_EQ(tablet.Read()["UGems"], "27");
}

INSTANTIATE_TEST_SUITE_P(Stores, TwoDevices, ::testing::Values(Store::Sqlite, Store::Postgres), quince::test::StoreName);

TEST_F(NetworkServices, AKeptSignInComesBackAtTheNextStartAndSignOutEndsIt) {
  {
    Device phone(server, "phone");
    auto up = phone.auth->CreateUserWithEmailAndPasswordAsync("ada@example.com", "correct horse");
    ASSERT_TRUE(Wait(up));
    ASSERT_TRUE(up.IsCompletedSuccessfully());
  }
  {
    Device again(server, "phone");
    again.auth->WaitIdle();
    ASSERT_TRUE(again.auth->CurrentUser());
    EXPECT_EQ(again.auth->CurrentUser()->Email(), "ada@example.com");
    again.auth->SignOut();
    again.auth->WaitIdle();
  }
  Device third(server, "phone");
  third.auth->WaitIdle();
  EXPECT_FALSE(third.auth->CurrentUser());
}

TEST_F(NetworkServices, AKeptSignInShowsWithTheNetworkOffAndResumesWhenItReturns) {
  {
    Device phone(server, "phone");
    auto up = phone.auth->CreateUserWithEmailAndPasswordAsync("ada@example.com", "correct horse");
    ASSERT_TRUE(Wait(up));
    ASSERT_TRUE(up.IsCompletedSuccessfully());
  }
  sdk::Network::SetReachable(false);
  Device again(server, "phone");
  ASSERT_TRUE(again.auth->CurrentUser()) << "signed in before any answer";
  EXPECT_EQ(again.auth->CurrentUser()->Email(), "ada@example.com");
  again.Save(Record(7, 1));
  EXPECT_TRUE(again.cloud->HasQueued());
  again.auth->WaitIdle();
  EXPECT_TRUE(again.auth->CurrentUser()) << "no answer is no refusal";
  sdk::Network::SetReachable(true);
  again.WaitUntilSent();
  EXPECT_TRUE(again.auth->CurrentUser());
  Device tablet(server, "tablet");
  tablet.SignIn("ada@example.com");
  EXPECT_EQ(tablet.Read()["UGems"], "7") << "the session resumed and the save arrived";
}

TEST_F(NetworkServices, AKeptSignInTheServerEndedIsSignedOutOnceItAnswers) {
  std::string refresh;
  {
    Device phone(server, "phone");
    auto up = phone.auth->CreateUserWithEmailAndPasswordAsync("ada@example.com", "correct horse");
    ASSERT_TRUE(Wait(up));
    ASSERT_TRUE(up.IsCompletedSuccessfully());
    refresh = phone.connection->RefreshToken().value_or("");
  }
  ApiClient api = server.Client();
  ASSERT_EQ(api.Call("POST", "/v1/sessions/end", {{"refresh", refresh}}).status, 200);
  Device again(server, "phone");
  for (int i = 0; i < 1000 && again.auth->CurrentUser(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(again.auth->CurrentUser());
  EXPECT_FALSE(again.connection->RefreshToken());
}

TEST_F(NetworkServices, ServerRefusalsKeepTheirCodesAndAnUnreachableServerSaysSo) {
  Device phone(server, "phone");
  auto bad = phone.auth->CreateUserWithEmailAndPasswordAsync("not-an-address", "correct horse");
  ASSERT_TRUE(Wait(bad));
  ASSERT_FALSE(bad.Errors().empty());
  EXPECT_EQ(bad.Errors()[0].code, static_cast<int>(sdk::AuthError::InvalidEmail));

  sdk::ServerConnection::Settings s;
  s.url = "http://127.0.0.1:1";
  s.sessionFile = phone.dir / "none.session";
  s.firstDelay = std::chrono::milliseconds(1);
  auto nowhere = sdk::RemoteAuth::Create(std::make_shared<sdk::ServerConnection>(s));
  auto t = nowhere->SignInWithEmailAndPasswordAsync("ada@example.com", "correct horse");
  ASSERT_TRUE(Wait(t));
  ASSERT_FALSE(t.Errors().empty());
  EXPECT_EQ(t.Errors()[0].code, static_cast<int>(sdk::AuthError::Failure));
  EXPECT_NE(t.ErrorText().find("cannot be reached"), std::string::npos) << t.ErrorText();
}

}  // namespace
