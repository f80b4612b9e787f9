// Our identity provider, the Google-style sign-in and the social network on top of it.
#include <gtest/gtest.h>

#include <fstream>

#include "CloudTestSupport.h"
#include "platform/engine/Files.h"
#include "platform/sdk/GoogleSignIn.h"
#include "platform/sdk/LocalIdentity.h"
#include "platform/sdk/LocalSocialNetwork.h"
#include "platform/sdk/Secrets.h"
#include "platform/sdk/SignedToken.h"

namespace quince::test {
namespace {
namespace fs = std::filesystem;
using sdk::LocalIdentity;

class IdentityTest : public CloudTest {
 protected:
  IdentityTest() {
    // Answers with `pick` (nullopt: cancel) as soon as it is asked.
    LocalIdentity::SetChooser([this](std::string_view, const std::vector<sdk::IdentityAccount>& players, auto answer) {
      shown = players.size();
      answer(pick);
    });
  }
  ~IdentityTest() override { LocalIdentity::SetChooser(nullptr); }

  sdk::SocialResultPtr Graph(sdk::LocalSocialNetwork& net, const std::string& query) {
    sdk::SocialResultPtr got;
    net.API(query, sdk::HttpMethod::GET, [&](sdk::SocialResultPtr r) { got = r; });
    StepFrames(1);
    EXPECT_TRUE(got);
    return got;
  }
  sdk::SocialResultPtr LogIn(sdk::LocalSocialNetwork& net) {
    sdk::SocialResultPtr got;
    net.LogInWithReadPermissions({"public_profile", "email", "user_friends"}, [&](sdk::SocialResultPtr r) { got = r; });
    StepFrames(2);  // the chooser's answer, then the login's
    return got;
  }

  std::optional<std::string> pick = "1001";
  std::size_t shown = 0;
};

TEST_F(IdentityTest, TheFirstUseWritesSamplePlayersAndABrokenFileIsLeftAlone) {
  auto players = LocalIdentity::Load();
  ASSERT_TRUE(players);
  EXPECT_EQ(players->size(), LocalIdentity::SamplePlayers().size());
  EXPECT_TRUE(fs::exists(LocalIdentity::AccountsFile()));
  EXPECT_EQ(LocalIdentity::PictureUrl((*players)[0]), "resource://Sprites/Avatars/mira.svg");

  const std::string broken = R"({"players": [{"name": "no id"}]})";
  ASSERT_TRUE(engine::WriteFileAtomic(LocalIdentity::AccountsFile(), broken));
  std::string why;
  EXPECT_FALSE(LocalIdentity::Load(&why));
  EXPECT_NE(why.find("identities.json"), std::string::npos) << why;
  EXPECT_EQ(*engine::ReadFile(LocalIdentity::AccountsFile()), broken);

  // A sign-in over a broken file faults with that message.
  sdk::GoogleSignIn::Configuration = {"client-id", true, true, false};
  sdk::LocalGoogleSignIn google;
  auto t = google.SignIn();
  StepFrames(1);
  ASSERT_TRUE(t.IsFaulted());
  EXPECT_NE(t.ErrorText().find("cannot be read"), std::string::npos);
}

TEST_F(IdentityTest, TheInstallSecretIsMadeOnceAndReadableByItsOwnerOnly) {
  const std::string secret = sdk::InstallSecret();
  EXPECT_EQ(secret.size(), 32u);
  EXPECT_EQ(sdk::InstallSecret(), secret);
  EXPECT_EQ(fs::status(sdk::InstallSecretPath()).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
}

TEST_F(IdentityTest, GoogleSignInGivesTheTokenAndPictureOfThePickedPlayerOrCancels) {
  sdk::GoogleSignIn::Configuration = {"client-id", true, true, false};
  sdk::LocalGoogleSignIn google;
  auto t = google.SignIn();
  StepFrames(1);
  ASSERT_TRUE(t.IsCompletedSuccessfully()) << t.ErrorText();
  EXPECT_EQ(shown, LocalIdentity::SamplePlayers().size());
  EXPECT_EQ(t.Result().Email, "mira.stone@quince.local");
  EXPECT_TRUE(LocalIdentity::CheckToken(t.Result().IdToken, sdk::kGoogleAudience));
  EXPECT_NE(t.Result().ImageUrl.find("mira.svg"), std::string::npos);

  pick.reset();
  auto cancelled = google.SignIn();
  StepFrames(1);
  EXPECT_TRUE(cancelled.IsCanceled());
}

TEST_F(IdentityTest, SocialGraphRequestsAnswerTheGamesPathsForTheLoggedInPlayer) {
  sdk::LocalSocialNetwork net;
  auto out = Graph(net, "/me?fields=first_name");
  EXPECT_FALSE(out->Error.empty()) << "not logged in";

  auto login = LogIn(net);
  ASSERT_TRUE(login);
  EXPECT_TRUE(login->Error.empty()) << login->Error;
  EXPECT_FALSE(login->RawResult.empty());
  ASSERT_TRUE(net.IsLoggedIn());
  EXPECT_EQ(net.CurrentAccessToken()->UserId, "1001");

  EXPECT_EQ(Graph(net, "/me?fields=first_name")->ResultDictionary["first_name"], "Mira");
  auto picture = Graph(net, "/1001/picture?g&width=128&height=128&redirect=false");
  EXPECT_NE(picture->ResultDictionary["data"]["url"].get<std::string>().find("mira.svg"), std::string::npos);
  auto friends = Graph(net, "me/friends?fields=picture.width(128).height(128)");
  ASSERT_EQ(friends->ResultDictionary["data"].size(), 4u);
  const auto& theo = friends->ResultDictionary["data"][0];
  EXPECT_EQ(theo["id"], "1002");
  EXPECT_EQ(theo["level"], 3);
  EXPECT_NE(theo["picture"]["data"]["url"].get<std::string>().find("theo.svg"), std::string::npos);
  EXPECT_TRUE(Graph(net, "/me/objects/object")->Error.empty());
  EXPECT_FALSE(Graph(net, "/9999/picture?redirect=false")->Error.empty()) << "not a friend";
  EXPECT_FALSE(Graph(net, "/me/secrets")->Error.empty());
}

TEST_F(IdentityTest, AKeptLoginSurvivesARestartUnlessItsFileWasTamperedWith) {
  {
    sdk::LocalSocialNetwork net;
    LogIn(net);
  }
  sdk::LocalSocialNetwork next;
  bool ready = false;
  next.Init([&] { ready = true; }, nullptr);
  StepFrames(1);
  EXPECT_TRUE(ready);
  EXPECT_TRUE(next.IsLoggedIn());

  const auto file = next.settings().tokenFile;
  std::string kept = *engine::ReadFile(file);
  kept[kept.find("\"token\":\"") + 12] ^= 2;
  ASSERT_TRUE(sdk::WritePrivateFile(file, kept));
  sdk::LocalSocialNetwork tampered;
  tampered.Init(nullptr, nullptr);
  EXPECT_FALSE(tampered.IsLoggedIn());
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(IdentityTest, AFeedShareAppendsThePostOnlyWhenLoggedIn) {
  sdk::LocalSocialNetwork net;
  sdk::SocialResultPtr refused;
  net.FeedShare({"", "link", "Quince", "I've got 10 scores!", "", "", ""}, [&](sdk::SocialResultPtr r) { refused = r; });
  StepFrames(1);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->Error.empty());
  EXPECT_FALSE(fs::exists(net.settings().feedFile));

  LogIn(net);
  net.FeedShare({"", "link", "Quince", "I've got 10 scores!", "", "", ""}, nullptr);
  net.FeedShare({"", "link", "Quince", "I've got 20 scores!", "", "", ""}, nullptr);
  const std::string feed = *engine::ReadFile(net.settings().feedFile);
  EXPECT_NE(feed.find("\"caption\":\"I've got 10 scores!\""), std::string::npos);
  EXPECT_NE(feed.find("\"from\":\"1001\""), std::string::npos);
  EXPECT_EQ(std::count(feed.begin(), feed.end(), '\n'), 2);
}

}  // namespace
}  // namespace quince::test
