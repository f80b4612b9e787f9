// The account screen: its form checks, the service's errors in the message box, the e-mail,
// Google-style and social flows, sign-out and the hand-over of a restored session.
#include <gtest/gtest.h>

#include <filesystem>

#include "AccountFixture.h"
#include "platform/engine/Files.h"
#include "platform/sdk/CloudDatabase.h"
#include "platform/sdk/SocialNetwork.h"
#include "platform/sdk/LocalAuth.h"

namespace quince::test {
namespace {
namespace fs = std::filesystem;
using engine::PlayerPrefs;

TEST_F(AccountTest, FormsAreCheckedLocallyOrAnsweredWithTheServicesMessage) {
  Screen();
  SignUpAda();
  c->LogOut();
  struct Case {
    const char* what;
    std::function<void()> fill;
    const char* message;
    // False for a row the screen refuses itself, with the box open as soon as fill returns. True
    // for a row whose answer comes in a later frame, so the box must still be closed at that
    // moment.
    bool reachesService;
  } cases[] = {
      {"login, nothing filled", [&] { c->LoginUser(); }, "Fields Empty! Please Input Details In All Fields", false},
      {"login, only the password",
       [&] { c->loginPassword->SetText("secret1"); c->LoginUser(); }, "Your Email Missing ", true},
      {"login, wrong password",
       [&] { c->loginEmail->SetText("ada@example.com"); c->loginPassword->SetText("wrong one"); c->LoginUser(); },
       "Wrong Password", true},
      {"login, unknown address",
       [&] { c->loginEmail->SetText("bob@example.com"); c->loginPassword->SetText("secret1"); c->LoginUser(); },
       "Account Not Exist Please Create New Account", true},
      {"sign-up, nothing filled", [&] { FillSignUp("", "", "", ""); c->SignUpUser(); },
       "Fields Empty! Please Input Details In All Fields", false},
      {"sign-up, only a name", [&] { FillSignUp("", "", "", "Bob"); c->SignUpUser(); }, "Your Email Missing ", true},
      {"sign-up, differing passwords", [&] { FillSignUp("bob@example.com", "secret1", "Secret1", "Bob"); c->SignUpUser(); },
       "Password Not Match!", false},
      {"sign-up, weak", [&] { FillSignUp("bob@example.com", "12345", "12345", "Bob"); c->SignUpUser(); },
       "Password So Weak", true},
      {"sign-up, in use", [&] { FillSignUp("ADA@example.com", "secret12", "secret12", "Ada"); c->SignUpUser(); },
       "Your Email Already in Use", true},
      {"sign-up, invalid", [&] { FillSignUp("ada.example.com", "secret12", "secret12", "Ada"); c->SignUpUser(); },
       "Your Email Invalid", true},
      {"reset, empty", [&] { c->forgetPass(); }, "Fields Empty! Please Input Details In All Fields", false},
      {"reset, unknown", [&] { c->forgetPassEmail->SetText("bob@example.com"); c->forgetPass(); },
       "Account Not Exist Please Create New Account", true},
  };
  for (const Case& k : cases) {
    // Rows share one screen, so text left by an earlier row would change what a later one submits:
    // the address typed for the wrong-password row would still stand in the login form. The
    // sign-up fields need no clearing here, since each sign-up row sets all four through
    // FillSignUp.
    for (auto* f : {&c->loginEmail, &c->loginPassword, &c->forgetPassEmail}) (*f)->SetText("");
    // An open box from the previous row would satisfy BoxShown at once and hide a missing answer.
    c->CloseNotif_Panel();
    k.fill();
    // A local refusal is in the box at once, before any request.
    EXPECT_EQ(Shown(c->notificationPanel), !k.reachesService) << k.what;
    // Returns immediately for a local refusal; for the others it steps frames until the answer
    // opens the box, for at most 5 s.
    ASSERT_TRUE(BoxShown()) << k.what;
    EXPECT_EQ(Title(), "Error") << k.what;
    EXPECT_EQ(Message(), k.message) << k.what;
    EXPECT_FALSE(Shown(c->loadingPanel)) << k.what;
    EXPECT_FALSE(RecordStore::IsSignedIn(db->data)) << k.what;
  }
}

// Follows one account through sign-up, sign-out and a second sign-in, then puts another account on
// the same screen. The record holder db stays the same object throughout, so each step shows what
// the previous one left in it.
TEST_F(AccountTest, SignUpCreatesTheAccountAndItsRecordSignOutResetsTheRecord) {
  Screen();
  SignUpAda();
  // SignUpAda returns once the message box has been seen and closed, while the record may still be
  // on its way to the database. Draining lets that work finish before the record is examined.
  Drain();
  EXPECT_TRUE(Shown(c->profilePanel));
  EXPECT_FALSE(Shown(c->loginPanel));
  EXPECT_EQ(db->data.UName, "Ada");
  EXPECT_EQ(db->data.UEmail, "ada@example.com");
  EXPECT_NE(db->data.UImageURL.find("player.svg"), std::string::npos);
  EXPECT_EQ(c->signupPassword->text(), "") << "the forms are emptied";
  // Copied, because LogOut overwrites data.UID with "none" and the value is compared again after
  // the next sign-in.
  const std::string uid = db->data.UID;
  ASSERT_TRUE(RecordStore::IsSignedIn(db->data));
  auto node = sdk::CloudDatabase::DefaultInstance()->RootReference().Child("Users").Child(uid).GetValueAsync();
  // The read is asynchronous; it has to finish before node.Result() is examined.
  engine::WaitForBackgroundWork();
  EXPECT_TRUE(node.Result().exists()) << "the user's record was created";

  // Starting from 1 makes the 0 expected below evidence that LogOut changed the flag.
  PlayerPrefs::SetInt("GoogleLogOut", 1);
  c->LogOut();
  EXPECT_TRUE(Shown(c->loginPanel));
  EXPECT_EQ(db->data.UID, "none");
  EXPECT_EQ(db->data.UImageURL, "");
  EXPECT_EQ(db->json, "");
  EXPECT_EQ(PlayerPrefs::GetInt("GoogleLogOut"), 0);
  EXPECT_EQ(PlayerPrefs::GetString("RememberMe"), "false");
  EXPECT_FALSE(sdk::Auth::DefaultInstance()->CurrentUser());

  // Signing in again brings the same account back.
  c->loginEmail->SetText("ada@example.com");
  c->loginPassword->SetText("correct horse");
  c->LoginUser();
  ASSERT_TRUE(Settle([&] { return Shown(c->profilePanel); }));
  // The same UID shows that the sign-in found the existing account and did not make a new one.
  EXPECT_EQ(db->data.UID, uid);

  // A second account made on the same screen lands on its profile too; the next player finds
  // the sign-in form empty.
  c->LogOut();
  EXPECT_EQ(c->loginEmail->text(), "");
  EXPECT_EQ(c->loginPassword->text(), "");
  c->OpenSignUpPanel();
  FillSignUp("bob@example.com", "bobs password", "bobs password", "Bob");
  c->SignUpUser();
  ASSERT_TRUE(Settle([&] { return Shown(c->profilePanel); }));
  EXPECT_EQ(db->data.UName, "Bob");
}

// The order of the two passes matters. The first leaves Ada signed in, which gives the second a
// session to restore; the second ends signed out, so it has to come last.
TEST_F(AccountTest, ARestoredSessionLandsOnTheProfileUnlessTheGameAskedForSignOut) {
  Screen();
  SignUpAda();
  Drain();
  const std::string uid = db->data.UID;
  for (bool logoutAsked : {false, true}) {
    // The next start: a new service on the same folder, a new screen, no input at all.
    engine::Destroy(c->gameObject());
    // Gives the destroyed screen a frame to go before the authentication service is replaced under
    // it.
    StepFrames(1);
    UseFastAuth();
    // Set before Screen(), which already steps frames while it waits for the service, so the
    // request is in place when the restored session arrives.
    db->isLogout = logoutAsked;
    Screen();
    // Awaited in both passes: the sign-out is judged only after the screen has noticed the
    // restored session, so a session that was never restored cannot pass for one.
    ASSERT_TRUE(Settle([&] { return c->isSigned; })) << logoutAsked;
    Drain();
    if (!logoutAsked) {
      EXPECT_TRUE(Shown(c->profilePanel));
      EXPECT_EQ(db->data.UID, uid);
    } else {
      EXPECT_TRUE(Shown(c->loginPanel));
      EXPECT_EQ(db->data.UID, "none");
      EXPECT_FALSE(db->isLogout);
      EXPECT_FALSE(sdk::Auth::DefaultInstance()->CurrentUser());
    }
  }
}

TEST_F(AccountTest, GoogleSignInTakesThePlayersPictureAndASecondOneGoesThroughItsOwnFlow) {
  Screen();
  // The fixture's chooser answers with this id as soon as it opens. Id 1003 yields Juno Reyes, and
  // 1002 below yields Theo Vance.
  autoPick = "1003";
  c->GoogleSignInClick();
  // No frame has run since the click, so the busy overlay has to be raised by the click itself.
  EXPECT_TRUE(Shown(c->loadingPanel));
  ASSERT_TRUE(Settle([&] { return Shown(c->profilePanel) && RecordStore::IsSignedIn(db->data); }));
  Drain();
  EXPECT_FALSE(Shown(c->loadingPanel));
  EXPECT_EQ(db->data.UName, "Juno Reyes");
  EXPECT_NE(db->data.UImageURL.find("juno.svg"), std::string::npos);
  EXPECT_EQ(PlayerPrefs::GetInt("GoogleLogOut"), 1);
  EXPECT_EQ(chooserProvider, "Google") << "the chooser says which sign-in it is for";

  c->LogOut();
  autoPick = "1002";
  c->GoogleSignInClick();
  ASSERT_TRUE(Settle([&] { return Shown(c->profilePanel); }));
  EXPECT_EQ(db->data.UName, "Theo Vance");
  // Two choosers for two sign-ins: the second player was asked again and did not inherit the first
  // one's choice.
  EXPECT_EQ(choosersShown, 2);

  c->LogOut();
  // Without an automatic pick the chooser stays unanswered and its callback waits in
  // pendingAnswer. Passing nullopt to it below plays the part of a player who cancels.
  autoPick.reset();
  c->GoogleSignInClick();
  pendingAnswer(std::nullopt);
  ASSERT_TRUE(BoxShown());
  EXPECT_EQ(Message(), "GoogleLogin Cancel");
  EXPECT_FALSE(Shown(c->loadingPanel));
}

// No id is set here, so the chooser gives the fixture's default, 1001, which is Mira Stone.
TEST_F(AccountTest, SocialSignInUsesTheNetworksPictureAndAForgedTokenIsRefusedInTheBox) {
  Screen();
  c->SocialSignIn_Click();
  ASSERT_TRUE(Settle([&] { return Shown(c->profilePanel) && RecordStore::IsSignedIn(db->data); }));
  EXPECT_EQ(db->data.UName, "Mira Stone");
  EXPECT_EQ(chooserProvider, "Facebook");
  // The flow's picture is the network's address for the player; the screen's first hand-over of a
  // sign-in may write the service's own address of the same picture after it.
  const std::string& picture = db->data.UImageURL;
  EXPECT_TRUE(picture.find("/1001/picture?type=large&width=100&height=100") != std::string::npos ||
              picture.find("mira.svg") != std::string::npos)
      << picture;
  EXPECT_EQ(PlayerPrefs::GetInt("FacebookLogOut"), 1);
  c->LogOut();
  EXPECT_FALSE(sdk::SocialNetwork::DefaultInstance()->IsLoggedIn()) << "sign-out logs out of the network too";

  // Hands a token straight to the last step of the flow, with no chooser involved. The refusal
  // must leave the record signed out and the overlay down.
  c->SocialAuth("made.up");
  ASSERT_TRUE(BoxShown());
  EXPECT_EQ(Title(), "Error");
  EXPECT_FALSE(RecordStore::IsSignedIn(db->data));
  EXPECT_FALSE(Shown(c->loadingPanel));
}

TEST_F(AccountTest, AResetMailIsConfirmedAndLandsInTheOutbox) {
  Screen();
  SignUpAda();
  c->forgetPassEmail->SetText("ada@example.com");
  c->forgetPass();
  ASSERT_TRUE(BoxShown());
  EXPECT_EQ(Title(), "Alert");
  EXPECT_EQ(Message(), "Password Reset Email Successfully Sent");
  // UseFastAuth changes only the hash costs of these default settings, so this is the folder the
  // running service writes to.
  const auto outbox = sdk::LocalAuth::DefaultSettings().outbox;
  ASSERT_TRUE(fs::exists(outbox));
  // The distance between the iterators is the number of entries in the folder: one request leaves
  // exactly one mail.
  EXPECT_EQ(std::distance(fs::directory_iterator(outbox), fs::directory_iterator()), 1);
}

TEST_F(AccountTest, ARecordSavedBeforeTheSignInDoesNotTakeTheNewIdentityAway) {
  // Playing signed out saves the record (json holds it, with the identity "none").
  db->SaveUserData();
  // With an empty json there would be no older identity to compete with the new one, and the test
  // would prove nothing. If the sign-in loaded the saved text over the record, UID would fall back
  // to "none".
  ASSERT_FALSE(db->json.empty());
  Screen();
  SignUpAda();
  Drain();
  EXPECT_TRUE(RecordStore::IsSignedIn(db->data)) << db->data.UID;
  EXPECT_EQ(db->data.UName, "Ada");
}

}  // namespace
}  // namespace quince::test
