// The local authentication service: its error codes, the stored hashes, throttling, the reset
// mail, sessions kept across starts and tokens from the identity provider.
#include <gtest/gtest.h>

#include <fstream>
#include <sqlite3.h>

#include "AuthTestSupport.h"
#include "platform/engine/Files.h"
#include "platform/sdk/LocalIdentity.h"
#include "platform/sdk/Secrets.h"
#include "platform/sdk/SignedToken.h"

namespace quince::test {
namespace {
using sdk::AuthError;
namespace fs = std::filesystem;

// Exercises the local authentication service through its public tasks, from sign-up and sign-in to
// reset mails, sessions and provider tokens. A test starts a call, lets Await finish the
// background work and step a frame, then compares the first error code or the user. The clock is
// fixed by the fixture, so blocks and expiries come about only when a test advances it. Restart
// builds a new service on the same folder, which shows what was really stored. The helper here
// reads a password hash straight from the database, and gives an empty string if the address has
// no row.
std::string StoredHash(const fs::path& db, const std::string& email) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(h, "SELECT password_hash FROM accounts WHERE email = ?1", -1, &s, nullptr);
  sqlite3_bind_text(s, 1, email.c_str(), -1, SQLITE_TRANSIENT);
  // The text belongs to the statement, so it is copied into the string before the statement is
  // finalized.
  std::string out = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
  // The order matters: sqlite3_close refuses to close a connection that still has an unfinalized
  // statement.
  sqlite3_finalize(s);
  sqlite3_close(h);
  return out;
}

TEST_F(AuthTest, FormsAreAnsweredWithTheCodesOfTheErrorTable) {
  SignUp("Ada@Example.com", "correct horse");
  // `create` picks sign-up or sign-in for the same form fields. The rows also fix which complaint
  // wins: with both fields empty it is the missing e-mail address, not the password.
  struct Case {
    bool create;
    std::string email, password;
    AuthError code;
  } cases[] = {
      {false, "", "", AuthError::MissingEmail},
      {false, "", "secret1", AuthError::MissingEmail},  // only the password filled
      {false, "ada@example.com", "", AuthError::MissingPassword},
      {false, "ada@", "secret1", AuthError::InvalidEmail},
      {false, "ada@example.com", "wrong one", AuthError::WrongPassword},
      {false, "bob@example.com", "secret1", AuthError::UserNotFound},
      {true, "", "", AuthError::MissingEmail},
      {true, "no spaces@example.com", "secret1", AuthError::InvalidEmail},
      {true, "a@b", "secret1", AuthError::InvalidEmail},
      {true, std::string(250, 'a') + "@b.co", "secret1", AuthError::InvalidEmail},
      {true, "new@example.com", "12345", AuthError::WeakPassword},
      {true, "new@example.com", std::string(2000, 'p'), AuthError::InputTooLong},
      {true, "ADA@example.COM", "another one", AuthError::EmailAlreadyInUse},  // unique regardless of case
  };
  // Only one row is a wrong password for an existing account, well below the five that lead to a
  // refusal in the throttling test, so the order of rows does not disturb the codes.
  for (const Case& c : cases) {
    auto t = Await(c.create ? auth->CreateUserWithEmailAndPasswordAsync(c.email, c.password)
                            : auth->SignInWithEmailAndPasswordAsync(c.email, c.password));
    EXPECT_TRUE(t.IsFaulted()) << c.email;
    // A failure prints the password's length rather than the password, which also keeps the 2000
    // character case readable.
    EXPECT_EQ(Code(t), static_cast<int>(c.code)) << c.email << " / " << c.password.size() << ": " << t.ErrorText();
  }
  // Surrounding spaces and letter case are ignored when looking up the account, yet the address
  // comes back as it was typed at sign-up.
  auto ok = Await(auth->SignInWithEmailAndPasswordAsync(" ada@EXAMPLE.com ", "correct horse"));
  ASSERT_TRUE(ok.IsCompletedSuccessfully()) << ok.ErrorText();
  EXPECT_EQ(ok.Result()->Email(), "Ada@Example.com");
  EXPECT_EQ(auth->CurrentUser(), ok.Result());
}

TEST_F(AuthTest, PasswordsAreKeptOnlyAsArgon2idHashesWithTheInteractiveLimitsAndNeverLogged) {
  auth = sdk::LocalAuth::Create();  // the real limits
  // Emptied here so that the log scan at the end covers the sign-up and sign-in that follow.
  engine::Debug::Clear();
  SignUp("ada@example.com", "correct horse");
  auto in = Await(auth->SignInWithEmailAndPasswordAsync("ada@example.com", "correct horse"));
  ASSERT_TRUE(in.IsCompletedSuccessfully());
  const std::string hash = StoredHash(auth->settings().database, "ada@example.com");
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
  // libsodium takes the memory limit in bytes, but the encoded hash gives it in KiB, hence the
  // division: 67108864 / 1024 gives "m=65536", followed by ",t=2".
  EXPECT_NE(hash.find("m=" + std::to_string(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024) + ",t=" +
                      std::to_string(crypto_pwhash_OPSLIMIT_INTERACTIVE)),
            std::string::npos)
      << hash;
  const auto file = engine::ReadFile(auth->settings().database);
  ASSERT_TRUE(file);
  // Masks out the owner's bits; what is left must be empty, so neither the group nor others may
  // read, write or execute.
  EXPECT_EQ(fs::status(auth->settings().database).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
  EXPECT_EQ(file->find("correct horse"), std::string::npos);
  for (const auto& line : engine::Debug::Lines()) {
    EXPECT_EQ(line.text.find("correct horse"), std::string::npos) << line.text;
    // The hash must stay out of the log as well, not just the password.
    EXPECT_EQ(line.text.find(hash), std::string::npos) << line.text;
  }
}

TEST_F(AuthTest, RepeatedWrongPasswordsForOneAddressAreRefusedForAWhile) {
  SignUp("ada@example.com", "correct horse");
  // All five guesses are still answered as wrong passwords; the refusal begins with the sixth
  // attempt.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Code(Await(auth->SignInWithEmailAndPasswordAsync("ada@example.com", "guess"))),
              static_cast<int>(AuthError::WrongPassword));
  // Even the right password waits, in any case of the address; another address does not.
  EXPECT_EQ(Code(Await(auth->SignInWithEmailAndPasswordAsync("ADA@example.com", "correct horse"))),
            static_cast<int>(AuthError::TooManyRequests));
  SignUp("bob@example.com", "bobs password");
  EXPECT_TRUE(Await(auth->SignInWithEmailAndPasswordAsync("bob@example.com", "bobs password")).IsCompletedSuccessfully());
  // Moves the fixed clock past the block without any real waiting. Time does not pass by itself
  // here, so a slow run cannot lift the block early.
  engine::WallClock::Advance(std::chrono::minutes(16));
  EXPECT_TRUE(Await(auth->SignInWithEmailAndPasswordAsync("ada@example.com", "correct horse")).IsCompletedSuccessfully());
}

TEST_F(AuthTest, ASessionIsRestoredAtTheNextStartUntilSignOutOrExpiry) {
  const std::string uid = SignUp("ada@example.com", "correct horse")->UserId();
  // Read while signed in: the file must exist, must not hold the password, and must be closed to
  // other users.
  const auto token = engine::ReadFile(auth->settings().sessionFile);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->find("correct horse"), std::string::npos);
  EXPECT_EQ(fs::status(auth->settings().sessionFile).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);

  Restart();
  int heard = 0;
  // Added only after the restart, when the session may already have been restored. The listener
  // still has to hear of the state by the next frame, and more than one call is allowed.
  auth->AddStateChangedListener([&] { ++heard; });
  StepFrames(1);
  ASSERT_TRUE(auth->CurrentUser());
  EXPECT_EQ(auth->CurrentUser()->UserId(), uid);
  EXPECT_GE(heard, 1);

  auth->SignOut();
  EXPECT_FALSE(auth->CurrentUser());
  // A restart straight after signing out shows that the stored session is gone, not just the user
  // in memory.
  Restart();
  EXPECT_FALSE(auth->CurrentUser());

  SignUp("bob@example.com", "bobs password");
  // The second account gets a fresh session that is never signed out, so only the 31 days can end
  // it.
  engine::WallClock::Advance(std::chrono::hours(24 * 31));
  Restart();
  EXPECT_FALSE(auth->CurrentUser()) << "an expired session";
}

TEST_F(AuthTest, AForgedSessionFileSignsNobodyIn) {
  SignUp("ada@example.com", "correct horse");
  // Replaces the real session with a random token that the service never issued. The next start
  // must sign nobody in and also delete the file.
  ASSERT_TRUE(engine::WriteFileAtomic(auth->settings().sessionFile, sdk::RandomToken(32)));
  Restart();
  EXPECT_FALSE(auth->CurrentUser());
  EXPECT_FALSE(fs::exists(auth->settings().sessionFile));
}

TEST_F(AuthTest, AResetMailCarriesASingleUseLinkThatExpires) {
  SignUp("ada@example.com", "correct horse");
  EXPECT_EQ(Code(Await(auth->SendPasswordResetEmailAsync("nobody@example.com"))), static_cast<int>(AuthError::UserNotFound));
  EXPECT_EQ(Code(Await(auth->SendPasswordResetEmailAsync(""))), static_cast<int>(AuthError::MissingEmail));
  ASSERT_TRUE(Await(auth->SendPasswordResetEmailAsync("ADA@example.com")).IsCompletedSuccessfully());

  std::vector<fs::path> mails;
  for (const auto& e : fs::directory_iterator(auth->settings().outbox)) mails.push_back(e.path());
  ASSERT_EQ(mails.size(), 1u);
  const std::string mail = *engine::ReadFile(mails[0]);
  // The request was made in capitals, but the mail goes to the address stored with the account.
  EXPECT_NE(mail.find("To: ada@example.com"), std::string::npos);
  const auto at = mail.find("code=");
  ASSERT_NE(at, std::string::npos);
  // The code runs from just after "code=", which is 5 characters, to the end of its line. The
  // length is therefore the position of the carriage return minus `at` minus 5.
  const std::string code = mail.substr(at + 5, mail.find('\r', at) - at - 5);

  EXPECT_EQ(Code(Await(auth->ConfirmPasswordResetAsync("not-a-code", "new password"))),
            static_cast<int>(AuthError::InvalidActionCode));
  // A password that is too weak must not use up the code: the same code is accepted on the next
  // line, and refused only after that success.
  EXPECT_EQ(Code(Await(auth->ConfirmPasswordResetAsync(code, "short"))), static_cast<int>(AuthError::WeakPassword));
  ASSERT_TRUE(Await(auth->ConfirmPasswordResetAsync(code, "new password")).IsCompletedSuccessfully());
  EXPECT_EQ(Code(Await(auth->ConfirmPasswordResetAsync(code, "third password"))),
            static_cast<int>(AuthError::InvalidActionCode));
  EXPECT_EQ(Code(Await(auth->SignInWithEmailAndPasswordAsync("ada@example.com", "correct horse"))),
            static_cast<int>(AuthError::WrongPassword));
  EXPECT_TRUE(Await(auth->SignInWithEmailAndPasswordAsync("ada@example.com", "new password")).IsCompletedSuccessfully());

  ASSERT_TRUE(Await(auth->SendPasswordResetEmailAsync("ada@example.com")).IsCompletedSuccessfully());
  // The first mail is still in the outbox, so the new one is whichever file is not mails[0].
  std::string late;
  for (const auto& e : fs::directory_iterator(auth->settings().outbox))
    if (e.path() != mails[0]) late = *engine::ReadFile(e.path());
  const auto lateAt = late.find("code=");
  // This code has not been used, so its age alone must produce the expired answer, which differs
  // from the invalid one above.
  engine::WallClock::Advance(std::chrono::hours(2));
  EXPECT_EQ(Code(Await(auth->ConfirmPasswordResetAsync(late.substr(lateAt + 5, late.find('\r', lateAt) - lateAt - 5),
                                                       "new password 2"))),
            static_cast<int>(AuthError::ExpiredActionCode));
}

TEST_F(AuthTest, ResetMailsAreLimitedAndANewLinkEndsTheOlderOnes) {
  SignUp("ada@example.com", "correct horse");
  // Takes the mail with the greatest file name and removes it once read, so that the next call
  // finds just the mail sent after it. A mail must be waiting when this is called.
  auto newestCode = [&] {
    fs::path newest;
    for (const auto& e : fs::directory_iterator(auth->settings().outbox))
      if (newest.empty() || e.path().filename() > newest.filename()) newest = e.path();
    const std::string mail = *engine::ReadFile(newest);
    const auto at = mail.find("code=");
    fs::remove(newest);
    return mail.substr(at + 5, mail.find('\r', at) - at - 5);
  };
  ASSERT_TRUE(Await(auth->SendPasswordResetEmailAsync("ada@example.com")).IsCompletedSuccessfully());
  const std::string first = newestCode();
  ASSERT_TRUE(Await(auth->SendPasswordResetEmailAsync("ada@example.com")).IsCompletedSuccessfully());
  const std::string second = newestCode();
  EXPECT_EQ(Code(Await(auth->ConfirmPasswordResetAsync(first, "new password"))), static_cast<int>(AuthError::InvalidActionCode))
      << "a new link ends the older one";
  ASSERT_TRUE(Await(auth->SendPasswordResetEmailAsync("ada@example.com")).IsCompletedSuccessfully());
  // Called only to clear the third mail out of the outbox; its code is not needed.
  newestCode();
  // Three mails have gone to this address while the clock stood still, so the fourth request is
  // refused.
  EXPECT_EQ(Code(Await(auth->SendPasswordResetEmailAsync("ada@example.com"))), static_cast<int>(AuthError::TooManyRequests));
  // The third mail ended the second link in the same way as the second had ended the first.
  EXPECT_EQ(Code(Await(auth->ConfirmPasswordResetAsync(second, "new password"))), static_cast<int>(AuthError::InvalidActionCode));
  // After 61 minutes the address may be sent mail again, and the new link works.
  engine::WallClock::Advance(std::chrono::minutes(61));
  EXPECT_TRUE(Await(auth->SendPasswordResetEmailAsync("ada@example.com")).IsCompletedSuccessfully());
  EXPECT_TRUE(Await(auth->ConfirmPasswordResetAsync(newestCode(), "new password")).IsCompletedSuccessfully());
}

TEST_F(AuthTest, IdentityProviderTokensSignInAndForgedOnesAreRefused) {
  const sdk::IdentityAccount mira = sdk::LocalIdentity::SamplePlayers()[0];
  const std::string idToken = sdk::LocalIdentity::IssueToken(sdk::kGoogleAudience, mira, std::chrono::minutes(10));
  auto first = Await(auth->SignInWithCredentialAsync(sdk::GoogleAuthProvider::GetCredential(idToken)));
  ASSERT_TRUE(first.IsCompletedSuccessfully()) << first.ErrorText();
  EXPECT_EQ(first.Result()->DisplayName(), "Mira Stone");
  EXPECT_EQ(first.Result()->Email(), mira.email);
  auto again = Await(auth->SignInWithCredentialAsync(sdk::GoogleAuthProvider::GetCredential(idToken)));
  // The same token used twice leads to the same account rather than creating another.
  EXPECT_EQ(again.Result()->UserId(), first.Result()->UserId());

  std::string forged = idToken;
  // Flipping the lowest bit always gives a different character, so the signature no longer fits
  // the claims.
  forged[forged.find('.') - 3] ^= 1;  // one changed byte of the claims
  sdk::TokenClaims claims{std::string(sdk::kGoogleAudience), mira.id, mira.email, mira.name, "", 0, 1LL << 40};
  // Carries the same audience and account as the good token, but is signed with another key.
  const std::string otherSecret = sdk::SignToken(claims, std::string(32, 'k'));
  // A negative lifetime makes the token expired from the moment it is issued, with no need to move
  // the clock.
  const std::string expired = sdk::LocalIdentity::IssueToken(sdk::kGoogleAudience, mira, std::chrono::seconds(-1));
  const std::string socialToken = sdk::LocalIdentity::IssueToken(sdk::kSocialAudience, mira, std::chrono::hours(1));
  // A changed, wrongly signed, expired, unreadable or empty token all give one and the same code.
  for (const std::string& bad : {forged, otherSecret, expired, std::string("garbage"), std::string()}) {
    auto t = Await(auth->SignInWithCredentialAsync(sdk::GoogleAuthProvider::GetCredential(bad)));
    EXPECT_EQ(Code(t), static_cast<int>(AuthError::InvalidCredential)) << bad;
  }
  // A token for one provider is not taken for the other.
  EXPECT_EQ(Code(Await(auth->SignInWithCredentialAsync(sdk::GoogleAuthProvider::GetCredential(socialToken)))),
            static_cast<int>(AuthError::InvalidCredential));
  // The same e-mail address cannot belong to a second account of another provider.
  auto social = Await(auth->SignInWithCredentialAsync(sdk::SocialAuthProvider::GetCredential(socialToken)));
  // The token is valid for this provider, so the refusal comes from the address, which the first
  // sign-in already tied to an account.
  EXPECT_EQ(Code(social), static_cast<int>(AuthError::AccountExistsWithDifferentCredentials));
}

TEST_F(AuthTest, ProfileUpdatesReachTheUserAndTheDatabase) {
  sdk::UserPtr user = SignUp("ada@example.com", "correct horse");
  ASSERT_TRUE(Await(user->UpdateUserProfileAsync({"Ada", "http://pictures.example/ada.png"})).IsCompletedSuccessfully());
  EXPECT_EQ(user->DisplayName(), "Ada");
  Restart();
  // The session brings the user back after the restart, so the name and picture checked next come
  // from storage and not from the object updated above.
  ASSERT_TRUE(auth->CurrentUser());
  EXPECT_EQ(auth->CurrentUser()->DisplayName(), "Ada");
  EXPECT_EQ(auth->CurrentUser()->PhotoUrl(), "http://pictures.example/ada.png");
  // A name of 101 characters is too long; the picture is passed as nullopt, so the name is the
  // only value that can be at fault.
  EXPECT_EQ(Code(Await(auth->CurrentUser()->UpdateUserProfileAsync({std::string(101, 'n'), std::nullopt}))),
            static_cast<int>(AuthError::InputTooLong));
}

TEST_F(AuthTest, ACorruptDatabaseFaultsWithAClearMessageAndIsLeftAsItIs) {
  // The fixture has already started a service on this folder, so it is let go before its database
  // file is overwritten.
  auth.reset();
  const std::string junk = "this is not a database, but somebody's file";
  { std::ofstream(FastSettings().database, std::ios::binary) << junk; }
  // Creating the service on a broken file does not fail by itself; the fault arrives with the
  // first task.
  auth = sdk::LocalAuth::Create(FastSettings());
  auto t = Await(auth->SignInWithEmailAndPasswordAsync("ada@example.com", "correct horse"));
  EXPECT_EQ(Code(t), static_cast<int>(AuthError::Failure));
  EXPECT_NE(t.ErrorText().find("nothing was changed"), std::string::npos);
  // Compared byte for byte: the service must not repair, replace or empty a file it cannot read.
  EXPECT_EQ(*engine::ReadFile(FastSettings().database), junk);
}

TEST_F(AuthTest, TheDependencyCheckContinuesOffTheMainThread) {
  std::atomic<bool> ran{false};
  std::thread::id where;
  sdk::Auth::CheckAndFixDependenciesAsync().ContinueWith([&](const sdk::ServiceTask<sdk::DependencyStatus>& t) {
    EXPECT_EQ(t.Result(), sdk::DependencyStatus::Available);
    where = std::this_thread::get_id();
    // Set after `where`, which is not atomic: a reader that sees true here also sees the stored
    // thread id.
    ran = true;
  });
  // No frame is stepped, so a continuation that waited for the main thread's next frame would not
  // have run by the check below.
  engine::WaitForBackgroundWork();
  ASSERT_TRUE(ran);
  EXPECT_NE(where, std::this_thread::get_id());
}

}  // namespace
}  // namespace quince::test
