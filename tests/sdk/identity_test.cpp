// Our identity provider, the Google-style sign-in and the social network on top of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "CloudTestSupport.h"
#include "platform/engine/Files.h"
#include "platform/engine/Paths.h"
#include "platform/render/PictureDecoder.h"
#include "platform/sdk/Download.h"
#include "platform/sdk/GoogleSignIn.h"
#include "platform/sdk/LocalIdentity.h"
#include "platform/sdk/LocalSocialNetwork.h"
#include "platform/sdk/Secrets.h"
#include "platform/sdk/SignedToken.h"

namespace quince::test {
namespace {
namespace fs = std::filesystem;
using sdk::LocalIdentity;

// Signs players in without a screen: the chooser installed here answers at once from `pick`, so a
// test steers each sign-in by setting that member first. Results come back through callbacks or
// tasks that finish while frames are stepped, which is why the helpers step before they read.
class IdentityTest : public CloudTest {
 protected:
  IdentityTest() {
    // Answers with `pick` (nullopt: cancel) as soon as it is asked.
    LocalIdentity::SetChooser([this](std::string_view, const std::vector<sdk::IdentityAccount>& players, auto answer) {
      shown = players.size();
      answer(pick);
    });
  }
  // The chooser is static and its lambda holds `this`, so it must go before the fixture does; a
  // later sign-in would otherwise write into a dead object.
  ~IdentityTest() override { LocalIdentity::SetChooser(nullptr); }

  // `got` is filled by reference from the callback, so the frame has to be stepped before it is
  // returned.
  sdk::SocialResultPtr Graph(sdk::LocalSocialNetwork& net, const std::string& query) {
    sdk::SocialResultPtr got;
    net.API(query, sdk::HttpMethod::GET, [&](sdk::SocialResultPtr r) { got = r; });
    StepFrames(1);
    EXPECT_TRUE(got);
    return got;
  }
  // Null comes back when no answer arrived within the two frames.
  sdk::SocialResultPtr LogIn(sdk::LocalSocialNetwork& net) {
    sdk::SocialResultPtr got;
    net.LogInWithReadPermissions({"public_profile", "email", "user_friends"}, [&](sdk::SocialResultPtr r) { got = r; });
    StepFrames(2);  // the chooser's answer, then the login's
    return got;
  }

  // 1001 is the sample player Mira; the expected mail, first name and pictures below rest on this
  // default.
  std::optional<std::string> pick = "1001";
  // Stays 0 until the chooser is asked, so the sample count found here also proves that it was.
  std::size_t shown = 0;
};

TEST_F(IdentityTest, TheFirstUseWritesSamplePlayersAndABrokenFileIsLeftAlone) {
  auto players = LocalIdentity::Load();
  ASSERT_TRUE(players);
  EXPECT_EQ(players->size(), LocalIdentity::SamplePlayers().size());
  EXPECT_TRUE(fs::exists(LocalIdentity::AccountsFile()));
  EXPECT_EQ(LocalIdentity::PictureUrl((*players)[0]), "resource://Sprites/Avatars/mira.svg");

  // Well-formed JSON whose player lacks an id: the refusal comes from checking the content, not
  // from a parse error.
  const std::string broken = R"({"players": [{"name": "no id"}]})";
  ASSERT_TRUE(engine::WriteFileAtomic(LocalIdentity::AccountsFile(), broken));
  std::string why;
  EXPECT_FALSE(LocalIdentity::Load(&why));
  EXPECT_NE(why.find("identities.json"), std::string::npos) << why;
  // Compared byte for byte, so a reader that fell back to writing the samples again would lose the
  // player's file and fail here.
  EXPECT_EQ(*engine::ReadFile(LocalIdentity::AccountsFile()), broken);

  // A sign-in over a broken file faults with that message.
  sdk::GoogleSignIn::Configuration = {"client-id", true, true, false};
  sdk::LocalGoogleSignIn google;
  auto t = google.SignIn();
  StepFrames(1);
  ASSERT_TRUE(t.IsFaulted());
  EXPECT_NE(t.ErrorText().find("cannot be read"), std::string::npos);
}

// A kill during a first write leaves a temporary file beside the target; the next start removes it.
TEST_F(IdentityTest, TemporariesAKillLeftAreRemovedAtTheNextStart) {
  const fs::path left[] = {dataDir / "identities.json.tmp-999999999-0", dataDir / "install.secret.tmp-999999999-x"};
  // The stream is a temporary, so the half-written text is on disk before the next statement.
  for (const fs::path& f : left) std::ofstream(f) << "{\"play";
  // Both stores are used once before the check, since each leftover is named after a different
  // target file.
  ASSERT_TRUE(LocalIdentity::Load());
  EXPECT_EQ(sdk::InstallSecret().size(), 32u);
  for (const fs::path& f : left) EXPECT_FALSE(fs::exists(f)) << f;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dataDir)) names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before the exact comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"identities.json", "install.secret"}));
}

TEST_F(IdentityTest, TheInstallSecretIsMadeOnceAndReadableByItsOwnerOnly) {
  const std::string secret = sdk::InstallSecret();
  EXPECT_EQ(secret.size(), 32u);
  // A second call must find the first one's secret; a new one each time would make whatever was
  // kept under the old one useless.
  EXPECT_EQ(sdk::InstallSecret(), secret);
  // Masks out the owner's bits: the check is that group and others have no right of any kind.
  EXPECT_EQ(fs::status(sdk::InstallSecretPath()).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
}

// A link or a folder where a kept secret belongs is neither followed nor changed: it is moved
// aside and a real file takes its place.
TEST_F(IdentityTest, ALinkOrFolderInASecretsPlaceIsMovedAsideNotFollowed) {
  const fs::path target = dataDir / "elsewhere.txt";
  { std::ofstream(target) << "not yours"; }
  // Others may read the target, so a permission change that went through the link would show in
  // the check below.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  const fs::path secret = sdk::InstallSecretPath();
  fs::create_symlink(target, secret);
  // Reading gives nothing and, as a side effect, renames the link itself to `.corrupt`, which
  // frees the path for a real file.
  EXPECT_FALSE(sdk::ReadPrivateFile(secret));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::others_read, fs::perms::others_read);  // untouched
  EXPECT_TRUE(fs::is_symlink(fs::path(secret.string() + ".corrupt")));
  EXPECT_EQ(sdk::InstallSecret().size(), 32u);
  // `symlink_status` looks at the entry itself; plain `status` would follow a link and accept its
  // target as a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(secret)));
  EXPECT_EQ(*engine::ReadFile(target), "not yours");

  // The same rule for a folder, under another name, so it isn't tied to the install secret's path.
  const fs::path session = dataDir / "social.session";
  fs::create_directory(session);
  EXPECT_FALSE(sdk::ReadPrivateFile(session));
  EXPECT_FALSE(fs::exists(session));
  EXPECT_TRUE(fs::is_directory(fs::path(session.string() + ".corrupt")));
}

TEST_F(IdentityTest, GoogleSignInGivesTheTokenAndPictureOfThePickedPlayerOrCancels) {
  sdk::GoogleSignIn::Configuration = {"client-id", true, true, false};
  sdk::LocalGoogleSignIn google;
  auto t = google.SignIn();
  StepFrames(1);
  ASSERT_TRUE(t.IsCompletedSuccessfully()) << t.ErrorText();
  // No accounts file existed, so the sign-in wrote the samples and offered the full list.
  EXPECT_EQ(shown, LocalIdentity::SamplePlayers().size());
  EXPECT_EQ(t.Result().Email, "mira.stone@quince.local");
  EXPECT_TRUE(LocalIdentity::CheckToken(t.Result().IdToken, sdk::kGoogleAudience));
  EXPECT_NE(t.Result().ImageUrl.find("mira.svg"), std::string::npos);

  // An empty pick is the player closing the chooser: the task ends cancelled, not faulted, so
  // callers can tell the two apart.
  pick.reset();
  auto cancelled = google.SignIn();
  StepFrames(1);
  EXPECT_TRUE(cancelled.IsCanceled());
}

TEST_F(IdentityTest, SocialGraphRequestsAnswerTheGamesPathsForTheLoggedInPlayer) {
  sdk::LocalSocialNetwork net;
  // Before a login the request is still answered, with an error, so a waiting caller isn't left
  // hanging.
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
  // Written without the leading slash that the other paths have; both forms must be understood.
  auto friends = Graph(net, "me/friends?fields=picture.width(128).height(128)");
  // The count, and Theo as the first entry, follow the sample players: changing those means
  // changing these lines.
  ASSERT_EQ(friends->ResultDictionary["data"].size(), 4u);
  const auto& theo = friends->ResultDictionary["data"][0];
  EXPECT_EQ(theo["id"], "1002");
  EXPECT_EQ(theo["level"], 3);
  EXPECT_NE(theo["picture"]["data"]["url"].get<std::string>().find("theo.svg"), std::string::npos);
  EXPECT_TRUE(Graph(net, "/me/objects/object")->Error.empty());
  EXPECT_FALSE(Graph(net, "/9999/picture?redirect=false")->Error.empty()) << "not a friend";
  EXPECT_FALSE(Graph(net, "/me/secrets")->Error.empty());
}

// Only the game's own pictures are published, and only once they read as pictures: an address of
// another file on this machine publishes nothing.
TEST_F(IdentityTest, OnlyTheGamesOwnPicturesArePublished) {
  for (const auto& [url, ok] : std::vector<std::pair<std::string, bool>>{
           {"https://pics.example/1.png", true},         {"resource://Sprites/Avatars/mira.svg", true},
           {"data://social/1001/picture", true},           {"data://install.secret", false},
           {"file:///etc/hostname", false},                {"resource://Levels/1.txt", false},
           {"resource://Sprites/../../etc/passwd", false}, {"resource:///etc/passwd", false},
           {"data://social//etc/passwd", true}})  // the doubled slash stays inside social/
    EXPECT_EQ(sdk::IsPictureAddress(url), ok) << url;
  // An empty string is how both resolvers refuse an address.
  EXPECT_EQ(sdk::ShippedName("resource:///etc/passwd"), "");
  EXPECT_EQ(sdk::ResolveLocalAddress("data:///etc/passwd"), "");

  // Pictures read as such when they start like an SVG (the real decoder is the SDL layer's).
  render::SetPictureDecoder([](std::string_view bytes, const std::string& name, std::string& why) -> render::SpritePtr {
    // One white pixel is enough, as what counts is that the result isn't null.
    if (bytes.substr(0, 4) == "<svg") return render::Sprites::FromPixels(name, 1, 1, std::vector<std::uint8_t>(4, 255));
    why = "not a picture";
    return nullptr;
  });
  const fs::path resources = dataDir / "resources";
  fs::create_directories(resources / "Sprites" / "Avatars");
  { std::ofstream(resources / "Sprites" / "Avatars" / "a.svg") << "<svg width='4' height='4'/>"; }
  { std::ofstream(resources / "Sprites" / "Avatars" / "fake.svg") << "secret words"; }
  const fs::path savedRoot = engine::Paths::ResourceRoot();
  engine::Paths::SetResourceRoot(resources);
  // Makes the secret exist, so the second player's picture is refused for its address and not
  // because the file is absent.
  sdk::InstallSecret();
  // One picture that passes, two addresses that are refused, and one in the right folder whose
  // bytes don't decode.
  const std::string pictures[] = {"Sprites/Avatars/a.svg", "data://install.secret", "file:///etc/hostname",
                                  "Sprites/Avatars/fake.svg"};
  engine::Json list = engine::Json::array();
  // The loop index becomes the player's id, which is also the folder name looked for under
  // `social/` at the end.
  for (int i = 0; i < 4; ++i) list.push_back({{"id", std::to_string(i)}, {"name", "P " + std::to_string(i)}, {"picture", pictures[i]}});
  ASSERT_TRUE(engine::WriteFileAtomic(LocalIdentity::AccountsFile(), engine::Json{{"players", list}}.dump()));

  sdk::LocalSocialNetwork net;
  net.Init(nullptr, nullptr);
  sdk::WaitForDownloads();  // published on the download worker
  // Put back only after the wait: the worker still needs this root and decoder while it publishes.
  engine::Paths::SetResourceRoot(savedRoot);
  render::SetPictureDecoder(nullptr);
  EXPECT_TRUE(fs::exists(dataDir / "social" / "0" / "picture"));
  // Even the player's folder must be missing, so a refused picture leaves nothing behind.
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(fs::exists(dataDir / "social" / std::to_string(i))) << pictures[i];
}

TEST_F(IdentityTest, AKeptLoginSurvivesARestartUnlessItsFileWasTamperedWith) {
  {
    // The scope ends this network object, so the next one can know of the login only through its
    // file.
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
  // The searched text is 9 characters long, so +12 lands on the token's fourth character. Flipping
  // one bit there keeps the file's length and the rest of its content.
  kept[kept.find("\"token\":\"") + 12] ^= 2;
  ASSERT_TRUE(sdk::WritePrivateFile(file, kept));
  sdk::LocalSocialNetwork tampered;
  tampered.Init(nullptr, nullptr);
  // Checked without stepping a frame: Init itself has to refuse the token and delete the file.
  EXPECT_FALSE(tampered.IsLoggedIn());
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(IdentityTest, AFeedShareAppendsThePostOnlyWhenLoggedIn) {
  sdk::LocalSocialNetwork net;
  sdk::SocialResultPtr refused;
  // The fourth value is the caption, as the feed's text shows further down.
  net.FeedShare({"", "link", "Quince", "I've got 10 scores!", "", "", ""}, [&](sdk::SocialResultPtr r) { refused = r; });
  StepFrames(1);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->Error.empty());
  EXPECT_FALSE(fs::exists(net.settings().feedFile));

  LogIn(net);
  // No callback and no frame step here: the post must be in the file when FeedShare returns.
  net.FeedShare({"", "link", "Quince", "I've got 10 scores!", "", "", ""}, nullptr);
  net.FeedShare({"", "link", "Quince", "I've got 20 scores!", "", "", ""}, nullptr);
  const std::string feed = *engine::ReadFile(net.settings().feedFile);
  EXPECT_NE(feed.find("\"caption\":\"I've got 10 scores!\""), std::string::npos);
  EXPECT_NE(feed.find("\"from\":\"1001\""), std::string::npos);
  // One line for each post; a share that overwrote the file instead of appending would leave one.
  EXPECT_EQ(std::count(feed.begin(), feed.end(), '\n'), 2);
}

}  // namespace
}  // namespace quince::test
