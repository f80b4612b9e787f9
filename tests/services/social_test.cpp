// The social features in the game scene: login and share, friends and their pictures, their
// avatars on the map, the open level's best score and the leaderboard.
#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "map/LevelsMap.h"
#include "platform/engine/Files.h"
#include "platform/engine/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdk/LocalSocialNetwork.h"
#include "progress/InitScript.h"
#include "services/AvatarManager.h"
#include "services/SocialController.h"
#include "services/FriendAvatar.h"
#include "ui/leaderboard/LeaderboardPanel.h"
#include "ui/leaderboard/LocalBestScore.h"
#include "session/LevelManager.h"
#include "ui/LevelScene.h"

namespace quince::test {
namespace {
using engine::GameObject;

// Runs the social controller, the friends' map avatars, the best-score label and the leaderboard
// against a built level scene. The constructor registers the avatar and row templates first, then
// builds the scene, the controller and the avatar manager on the same record. Login, pictures and
// posts finish over later frames, so tests call Settle or Drain before they check a result. The
// sign-in chooser is answered either by autoPick or, once that is reset, by hand through
// pendingAnswer. The friend list is static and shared by the tests, so the fixture empties it
// before and after each one.
class SocialTest : public AccountTest {
 protected:
  SocialTest() {
    SocialController::Friends.clear();
    engine::Resources::RegisterTemplate("Prefabs/FriendAvatar", [](engine::Transform* parent) {
      GameObject* go = GameObject::Create("FriendAvatar", parent);
      go->AddComponent<render::SpriteRenderer>();
      auto* avatar = go->AddComponent<FriendAvatar>();
      avatar->image = GameObject::Create("Picture", &go->transform())->AddComponent<render::SpriteRenderer>();
      // Looks the session up at each call instead of capturing lm, because the template is
      // registered before the scene exists. A missing session, map or level gives null, and the
      // avatar then keeps its place.
      avatar->levelNode = [](int level) -> const engine::Transform* {
        LevelManager* session = LevelManager::THIS.get();
        LevelsMap* map = session && session->LevelsMap ? session->LevelsMap->GetComponent<LevelsMap>() : nullptr;
        return map ? map->LevelNode(level) : nullptr;
      };
      return go;
    });
    engine::Resources::RegisterTemplate("Prefabs/LeadboardRow", [](engine::Transform* parent) {
      GameObject* go = GameObject::Create("Row", parent);
      go->AddComponent<render::RectTransform>();
      auto* row = go->AddComponent<LeaderboardRow>();
      row->place = GameObject::Create("Place", &go->transform())->AddComponent<render::Text>();
      row->playerName = GameObject::Create("Name", &go->transform())->AddComponent<render::Text>();
      row->score = GameObject::Create("Score", &go->transform())->AddComponent<render::Text>();
      return go;
    });
    lm = BuildLevelScene({true, false});
    GameObject* holder = GameObject::Create("Social");
    social = holder->AddComponent<SocialController>();
    // Reads the static score at the moment of sharing, so a test can change it between two shares.
    social->scoreToShare = [] { return LevelManager::Score; };
    social->facebookButton = GameObject::Create("FaceBook");
    social->store = db;
    avatars = GameObject::Create("FriendAvatars")->AddComponent<AvatarManager>();
    social->avatars = avatars;
    StepFrames(2);
  }
  ~SocialTest() override { SocialController::Friends.clear(); }

  LevelsMap& Map() const { return *lm->LevelsMap->GetComponent<LevelsMap>(); }

  // Waits for pictures, not just friends, since pictures come in a separate reply after the list;
  // four is the size of the sample friend list. A failed ASSERT here leaves only this helper, so
  // the calling test still runs on.
  void LogIn() {
    social->CallFBLogin();
    ASSERT_TRUE(Settle([&] {
      int withPicture = 0;
      for (const FriendPtr& f : SocialController::Friends) withPicture += f->picture != nullptr;
      return withPicture == 4;
    }));
  }
  // A feed file that was never written reads as an empty string, so "nothing posted" needs no
  // special case.
  std::string Feed() const {
    return engine::ReadFile(sdk::LocalSocialNetwork::DefaultSettings().feedFile).value_or("");
  }

  LevelManager* lm = nullptr;
  SocialController* social = nullptr;
  AvatarManager* avatars = nullptr;
};

// Walks one share through three outcomes: logged out it only starts a login, logged in with no
// score it posts the invitation, and with a score it posts the score text. The id 1001 given to
// the chooser comes back in the posted challenge link.
TEST_F(SocialTest, ShareWhileLoggedOutLogsInAndPostsNothingThenPostsTheScoreOrAnInvitation) {
  autoPick.reset();  // the chooser stays open
  social->Share();
  EXPECT_TRUE(social->LoginEnable);
  EXPECT_TRUE(social->loginForSharing);
  // Share only raises LoginEnable; the request is taken up in the following frames, which lower
  // the flag and show the chooser.
  StepFrames(2);
  EXPECT_FALSE(social->LoginEnable);
  EXPECT_EQ(choosersShown, 1);
  pendingAnswer(std::string("1001"));
  // Both conditions matter: loginOnce drops on a cancel too, so it alone would not prove a login.
  ASSERT_TRUE(Settle([&] { return !social->loginOnce && sdk::SocialNetwork::DefaultInstance()->IsLoggedIn(); }));
  EXPECT_EQ(Feed(), "") << "nothing posts by itself after the login";
  EXPECT_EQ(social->Status(), "Success - Check log for details");
  EXPECT_FALSE(social->facebookButton->activeSelf());
  EXPECT_EQ(db->data.UFBLogged, "1");
  EXPECT_EQ(chooserProvider, "Facebook") << "the chooser says which sign-in it is for";

  // No score yet: no "I've got 0 scores!".
  LevelManager::Score = 0;
  social->Share();
  Drain();
  EXPECT_NE(Feed().find(SocialController::kInvitation), std::string::npos) << Feed();
  EXPECT_EQ(Feed().find("0 scores"), std::string::npos) << Feed();

  LevelManager::Score = 4321;
  social->Share();
  Drain();
  EXPECT_NE(Feed().find("I've got 4321 scores! Try to beat me!"), std::string::npos) << Feed();
  EXPECT_NE(Feed().find("/?challenge_brag=1001"), std::string::npos);
}

// The two presses fall in one frame, with loginOnce holding back the second. The empty answer
// stands for a cancel, which must release loginOnce or the button would stay dead; the count going
// from 1 to 2 shows that it did.
TEST_F(SocialTest, TwoLoginPressesOpenOneDialogAndACancelKeepsTheButton) {
  autoPick.reset();
  social->CallFBLogin();
  social->CallFBLogin();
  StepFrames(1);
  EXPECT_EQ(choosersShown, 1);
  pendingAnswer(std::nullopt);
  ASSERT_TRUE(Settle([&] { return !social->loginOnce; }));
  EXPECT_EQ(social->Status(), "Cancelled - Check log for details");
  EXPECT_TRUE(social->facebookButton->activeSelf());
  social->CallFBLogin();
  StepFrames(1);
  EXPECT_EQ(choosersShown, 2) << "after the answer a login may start again";
}

// An avatar stands half a unit left of and below its level's node: a node at (3, 2) puts it at
// (2.5, 1.5).
TEST_F(SocialTest, FriendsArriveWithLevelsPicturesAndAvatarsBesideTheirLevels) {
  LogIn();
  ASSERT_EQ(SocialController::Friends.size(), 4u);
  ASSERT_TRUE(InitScript::profilePic) << "the player's own picture";
  Drain();
  for (const FriendPtr& f : SocialController::Friends) {
    ASSERT_TRUE(f->avatar) << f->name;
    MapLevel* level = Map().GetLevel(f->level);
    ASSERT_TRUE(level) << f->level;
    const engine::Vec3 at = f->avatar->transform().position(), node = level->transform().position();
    EXPECT_NEAR(at.x, node.x - 0.5f, 1e-4) << f->name;
    EXPECT_NEAR(at.y, node.y - 0.5f, 1e-4) << f->name;
    EXPECT_TRUE(f->avatar->GetComponent<render::SpriteRenderer>()->enabled());
  }
  // A friend whose level the map does not have keeps the avatar where it was made.
  auto lost = std::make_shared<FriendData>();
  lost->userID = lost->SocialID = "2001";
  lost->level = 5000;
  // Borrowing the player's loaded picture lets CheckFriendsList make the avatar at once, with no
  // fetch to wait for.
  lost->picture = InitScript::profilePic;
  SocialController::AddFriend(lost);
  avatars->CheckFriendsList();
  // Noted before Drain, so that any later move towards a level would show up in the comparison.
  const engine::Vec3 made = lost->avatar->transform().position();
  Drain();
  EXPECT_EQ(lost->avatar->transform().position(), made);
  // Four friends from the login plus the lost one make five; the second look at the list made no
  // duplicates for the first four.
  EXPECT_EQ(avatars->avatars.size(), 5u) << "an avatar once per friend";

  // Logged out, the friends and their avatars leave the map (also when the scene stays).
  std::vector<engine::Ref<GameObject>> before;
  // Copies of the references are kept because logging out empties Friends. Each turns false once
  // its object is destroyed.
  for (const FriendPtr& f : SocialController::Friends) before.push_back(f->avatar);
  social->CallFBLogout();
  StepFrames(1);
  EXPECT_TRUE(SocialController::Friends.empty());
  for (const auto& avatar : before) EXPECT_FALSE(avatar) << "an avatar is still on the map";
  // Another look at the list after the logout must not bring avatars back.
  avatars->CheckFriendsList();
  StepFrames(1);
  for (const auto& avatar : avatars->avatars) EXPECT_FALSE(avatar);
}

TEST_F(SocialTest, APictureReplyForSomeoneNotAmongTheFriendsFetchesNothing) {
  auto known = std::make_shared<FriendData>();
  known->userID = known->SocialID = "1002";
  SocialController::AddFriend(known);
  // A copy is a different object with the same userID, so this shows that duplicates are found by
  // id and not by pointer.
  SocialController::AddFriend(std::make_shared<FriendData>(*known));  // the same userID: not added twice
  EXPECT_EQ(SocialController::Friends.size(), 1u);
  const std::string url = "resource://Sprites/Avatars/theo.svg";
  auto reply = std::make_shared<sdk::SocialResult>();
  // The unknown id comes first in the reply, so the test also proves that skipping it does not
  // stop the known friend after it from getting a picture.
  reply->ResultDictionary = engine::Json::parse(R"({"data":[{"id":"9999","picture":{"data":{"url":")" + url +
                                                R"("}}},{"id":"1002","picture":{"data":{"url":")" + url + R"("}}}]})");
  social->RequestFriendsCallback(reply);
  Drain();
  EXPECT_TRUE(known->picture);
  EXPECT_FALSE(SocialController::FindFriend("9999"));
}

TEST_F(SocialTest, TheBestScoreLabelAndTheLeaderboardShowTheOpenLevel) {
  GameObject* board = GameObject::Create("Best");
  GameObject* slot = GameObject::Create("Slot", &board->transform());
  auto* label = GameObject::Create("Score", &slot->transform())->AddComponent<render::Text>();
  label->text = "earlier";
  // The component is added while the board is inactive, so its store is set before it is first
  // enabled and looks for the label.
  board->SetActive(false);
  auto* best = board->AddComponent<LocalBestScore>();
  best->store = db;
  engine::PlayerPrefs::SetInt("OpenLevel", 500);  // no entry for it
  board->SetActive(true);
  EXPECT_EQ(best->label.get(), label);
  // A level without a record entry leaves the text alone; closing the board is what clears it.
  EXPECT_EQ(label->text, "earlier");
  board->SetActive(false);
  EXPECT_EQ(label->text, "");
  for (UScores& s : db->data.Uscore)
    if (s.level == 1) s.score = 2500;
  engine::PlayerPrefs::SetInt("OpenLevel", 1);
  board->SetActive(true);
  EXPECT_EQ(label->text, "2500");

  LogIn();
  GameObject* panel = GameObject::Create("Leadboard");
  // Kept inactive until store and row prefab are set, because activation builds the rows from
  // both.
  panel->SetActive(false);
  auto* list = panel->AddComponent<LeaderboardPanel>();
  list->store = db;
  list->playerIconPrefab = engine::Resources::Load("Prefabs/LeadboardRow");
  panel->SetActive(true);
  std::vector<std::string> rows;
  for (const auto& row : list->playerIconsList) rows.push_back(row->playerName->text + " " + row->score->text);
  // Level 1 of the sample friends: Lena 4701, Theo 3601, Pavel 3201, Juno 2301; the player 2500.
  EXPECT_EQ(rows, (std::vector<std::string>{"Lena Holt 4701", "Theo Vance 3601", "Pavel Dorn 3201", "You 2500",
                                            "Juno Reyes 2301"}));
  // The player's 2500 falls between 3201 and 2301, which is index 3 and place 4, as places count
  // from one.
  EXPECT_EQ(list->playerIconsList[3]->place->text, "4");
  // Closing drops the rows, so reopening does not add to an old list.
  panel->SetActive(false);
  EXPECT_TRUE(list->playerIconsList.empty());
}

}  // namespace
}  // namespace quince::test
