// Accounts: sign-up, sign-in (Argon2id, the lockout after repeated wrong passwords), identity
// sign-ins checked against the provider's key, token pairs, sign-out and password reset.
#include <sodium.h>

#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/sdk/AccountForm.h"
#include "platform/sdk/Auth.h"
#include "platform/sdk/LocalAuth.h"
#include "platform/sdk/Secrets.h"
#include "platform/sdk/SignedToken.h"
#include "server/Service.h"

namespace server {
namespace fs = std::filesystem;
using engine::Json;
using sdk::AuthError;
using sdk::EmailKey;
using sdk::Utf8Length;

namespace {

// Session writes this audience into each access token and Authorize asks for it again, so a token
// signed for another audience is refused.
constexpr std::string_view kAccessAudience = "quince-server";
// The order matters, as the columns are read by position: ProfileOf takes 0 to 4 and SignIn takes
// the hash at 5. A new column belongs at the end.
constexpr const char* kColumns = "uid, email, display_name, photo_url, provider, password_hash";

// Never returns, so the code after a call may rely on the refused case being gone. Inside a
// database lambda the exception leaves the lambda too.
[[noreturn]] void Refuse(int status, AuthError code, std::string message) {
  throw ApiError{status, static_cast<int>(code), std::move(message)};
}

void CheckEmailAndPassword(const std::string& email, const std::string& password) {
  if (auto fault = sdk::EmailAndPasswordFault(email, password)) Refuse(400, fault->code, std::move(fault->message));
}

void CheckNewPassword(const std::string& password) {
  if (auto fault = sdk::NewPasswordFault(password)) Refuse(400, fault->code, std::move(fault->message));
}

// Formats seconds since 1970 in UTC: 0 with "%Y%m%d-%H%M%S" gives "19700101-000000". The result
// has to fit the 64-byte buffer, terminator included.
std::string UtcStamp(std::int64_t at, const char* format) {
  const std::time_t t = static_cast<std::time_t>(at);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

// Reads row 0 without a check, so callers test for an empty result first. The password hash
// selected with these columns stays out of the answer.
Json ProfileOf(const Rows& r) {
  return Json{{"uid", r.Text(0, 0)},         {"email", r.Text(0, 1)},    {"displayName", r.Text(0, 2)},
              {"photoUrl", r.Text(0, 3)},    {"provider", r.Text(0, 4)}};
}

}  // namespace

// The one clock for token times, event windows and link expiry, in whole seconds. A clock given in
// the settings wins over the system's.
std::int64_t Service::Now() const {
  if (settings_.now) return settings_.now();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Service::Service(std::unique_ptr<Database> db, Settings settings) : db_(std::move(db)), settings_(std::move(settings)) {
  // Comes before the hashing and random calls that need the library. A positive result only means
  // it was initialised already, so only a negative one is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  // Zero in either hash setting stands for "not set" and takes libsodium's interactive limit.
  if (!settings_.hashOps) settings_.hashOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
  if (!settings_.hashMem) settings_.hashMem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
  hasher_ = std::make_unique<PasswordHasher>(settings_.hashOps, settings_.hashMem);
  db_->Migrate();
  // One key for every process on this database; the first to start makes it. Truly random even
  // when a replay seeds the game's tokens (a server inside a scenario): it guards every sign-in.
  unsigned char key[32];
  randombytes_buf(key, sizeof key);
  // The fresh key is only a candidate: when a row exists the insert does nothing, and the select
  // returns the stored key. Reading it back is what makes a second process sign and check with the
  // first one's key.
  tokenKey_ = db_->With([&](Connection& c) {
    c.Run("INSERT INTO server_keys (name, value) VALUES ('access', $1) ON CONFLICT (name) DO NOTHING",
          {sdk::Base64Url(std::string_view(reinterpret_cast<const char*>(key), sizeof key))});
    return c.Run("SELECT value FROM server_keys WHERE name = 'access'").Text(0, 0);
  });
}

// A sliding window per key. With max 3 and window 3600, three calls within the hour pass and the
// fourth is refused until the oldest is 3600 seconds old. The count is taken before the insert, so
// a refused call is not recorded and does not lengthen the wait.
void Service::Limit(Connection& c, const std::string& key, int max, std::int64_t window, const std::string& message) {
  const std::int64_t now = Now();
  c.Run("DELETE FROM events WHERE key = $1 AND at <= $2", {key, now - window});
  if (c.Run("SELECT count(*) FROM events WHERE key = $1", {key}).Int(0, 0) >= max)
    Refuse(429, AuthError::TooManyRequests, message);
  c.Run("INSERT INTO events (key, at) VALUES ($1, $2)", {key, now});
}

// Opens a sign-in for `uid` on the caller's connection, so the new refresh token belongs to the
// same transaction as the step that earned it (a new account, a spent token, a cleared lockout).
Json Service::Session(Connection& c, const std::string& uid) {
  Rows r = c.Run(std::string("SELECT ") + kColumns + " FROM accounts WHERE uid = $1", {uid});
  if (r.empty()) Refuse(401, AuthError::UserNotFound, "The account no longer exists.");
  const std::int64_t now = Now();
  sdk::TokenClaims claims;
  claims.audience = std::string(kAccessAudience);
  claims.subject = uid;
  claims.issuedAt = now;
  claims.expiresAt = now + settings_.accessLifetime;
  const std::string refresh = sdk::RandomToken(32);
  // Clears only this account's expired tokens; live ones stay, so signing in on one device does
  // not end the sign-in on another.
  c.Run("DELETE FROM refresh_tokens WHERE uid = $1 AND expires <= $2", {uid, now});
  // Only the token's hash is stored. The plain token exists in the answer alone and cannot be read
  // back from the table later.
  c.Run("INSERT INTO refresh_tokens (token_hash, uid, expires) VALUES ($1, $2, $3)",
        {sdk::HashToken(refresh), uid, now + settings_.refreshLifetime});
  Json out = ProfileOf(r);
  out["access"] = sdk::SignToken(claims, tokenKey_);
  out["refresh"] = refresh;
  out["expiresIn"] = settings_.accessLifetime;
  return out;
}

// Asks the cache of checked tokens first and verifies the signature only on a miss; the expiry is
// kept with the entry and the current time goes into each lookup. The database is not consulted,
// so a handler may receive a uid whose account is gone, as Profile expects.
Caller Service::Authorize(const std::string& bearer) const {
  const std::int64_t seconds = Now();
  if (auto uid = verified_.Find(bearer, seconds)) return Caller{std::move(*uid)};
  std::string why;
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
  const auto claims = sdk::VerifyToken(bearer, kAccessAudience, tokenKey_, now, &why);
  if (!claims) Refuse(401, AuthError::InvalidCredential, "The access token was refused: " + why + ".");
  verified_.Keep(bearer, claims->subject, claims->expiresAt);
  return Caller{claims->subject};
}

Json Service::SignUp(const std::string& email, const std::string& password) {
  CheckEmailAndPassword(email, password);
  CheckNewPassword(password);
  // Hashing is slow by design, so it happens after the cheap checks and before the transaction
  // opens, which then holds no connection while it runs.
  const std::string hash = hasher_->Hash(password);
  return db_->Transaction([&](Connection& c) {
    const std::string uid = sdk::RandomToken(15);
    try {
      c.Run("INSERT INTO accounts (uid, email, email_key, password_hash, provider, created) "
            "VALUES ($1, $2, $3, $4, 'password', $5)",
            {uid, email, EmailKey(email), hash, Now()});
    } catch (const DbError& e) {
      // No lookup comes before the insert: the database's own uniqueness rule decides, so two
      // sign-ups for one address at the same moment cannot both pass. Other database errors travel
      // on unchanged.
      if (e.conflict()) Refuse(409, AuthError::EmailAlreadyInUse, "The e-mail address is already in use.");
      throw;
    }
    return Session(c, uid);
  });
}

Json Service::SignIn(const std::string& email, const std::string& password) {
  CheckEmailAndPassword(email, password);
  // ConfirmReset builds this same key to lift the lockout; the two must stay alike.
  const std::string key = "pw:" + EmailKey(email);
  const std::int64_t now = Now();
  Rows r = db_->With([&](Connection& c) {
    c.Run("DELETE FROM events WHERE key = $1 AND at <= $2", {key, now - settings_.wrongPasswordWindow});
    if (c.Run("SELECT count(*) FROM events WHERE key = $1", {key}).Int(0, 0) >= settings_.maxWrongPasswords) {
      // Open again once the oldest wrong password leaves the window (a locked try is not counted).
      const std::int64_t oldest = c.Run("SELECT min(at) FROM events WHERE key = $1", {key}).Int(0, 0);
      // Rounds the wait up to whole minutes. With a window of 900, an oldest entry at 1000 and now
      // at 1839, 61 seconds remain and (61 + 59) / 60 gives 2; with 60 seconds left it gives 1.
      const std::int64_t minutes = std::max<std::int64_t>(1, (oldest + settings_.wrongPasswordWindow - now + 59) / 60);
      Refuse(429, AuthError::TooManyRequests, "Too many wrong passwords. Please try again in " + std::to_string(minutes) +
                                                  (minutes == 1 ? " minute." : " minutes."));
    }
    return c.Run(std::string("SELECT ") + kColumns + " FROM accounts WHERE email_key = $1", {EmailKey(email)});
  });
  if (r.empty()) Refuse(404, AuthError::UserNotFound, "No account has this e-mail address.");
  // An account made by SignInWithIdentity is stored without a password hash. This test must come
  // before Verify, which dereferences the column.
  if (!r.rows[0][5])
    Refuse(409, AuthError::AccountExistsWithDifferentCredentials, "This account signs in with another provider.");
  // The hash is checked outside any transaction: it takes a tenth of a second on purpose.
  const bool ok = hasher_->Verify(*r.rows[0][5], password);
  if (!ok) {
    // The wrong try is written in a call of its own that has finished before Refuse throws, so the
    // refusal does not take the record with it.
    db_->With([&](Connection& c) { c.Run("INSERT INTO events (key, at) VALUES ($1, $2)", {key, now}); });
    Refuse(401, AuthError::WrongPassword, "The password is wrong.");
  }
  // A right password wipes the earlier wrong ones, so only failures since the last successful
  // sign-in count towards the lockout.
  return db_->Transaction([&](Connection& c) {
    c.Run("DELETE FROM events WHERE key = $1", {key});
    return Session(c, r.Text(0, 0));
  });
}

Json Service::SignInWithIdentity(const std::string& provider, const std::string& token) {
  // The provider picks the audience the token must carry, so a token issued for one provider does
  // not pass under the other's name.
  std::string_view audience;
  if (provider == sdk::GoogleAuthProvider::kProviderId)
    audience = sdk::kGoogleAudience;
  else if (provider == sdk::SocialAuthProvider::kProviderId)
    audience = sdk::kSocialAudience;
  else
    Refuse(400, AuthError::InvalidCredential, "The credential names no known provider.");
  // A fixed key in the settings wins; otherwise `identityKeyOf` is asked at each sign-in, so a key
  // that turns up after the start is used without a restart.
  const std::string identityKey =
      settings_.identityKey.empty() && settings_.identityKeyOf ? settings_.identityKeyOf() : settings_.identityKey;
  // Without a key no signature can be checked, so the sign-in ends here before VerifyToken is
  // reached.
  if (identityKey.empty())
    Refuse(401, AuthError::InvalidCredential, "This server trusts no identity provider.");
  std::string why;
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(Now()));
  const auto claims = sdk::VerifyToken(token, audience, identityKey, now, &why);
  if (!claims) Refuse(401, AuthError::InvalidCredential, "The sign-in was refused: " + why + ".");
  return db_->Transaction([&](Connection& c) {
    // The account is found by provider and subject, not by address, so a player whose address
    // changes at the provider still reaches the same account.
    Rows r = c.Run("SELECT uid FROM accounts WHERE provider = $1 AND subject = $2", {provider, claims->subject});
    if (!r.empty()) return Session(c, r.Text(0, 0));
    // A known address is refused rather than linked: a provider's word about an e-mail does not
    // open an account made in another way. A token without an address skips the test.
    if (!claims->email.empty() &&
        !c.Run("SELECT uid FROM accounts WHERE email_key = $1", {EmailKey(claims->email)}).empty())
      Refuse(409, AuthError::AccountExistsWithDifferentCredentials,
             "An account with this e-mail address signs in another way.");
    const std::string uid = sdk::RandomToken(15);
    // A missing address is stored with a null key, which no `email_key = $1` lookup matches. A
    // picture address over the limit is dropped whole, since a shortened one would lead nowhere.
    c.Run("INSERT INTO accounts (uid, email, email_key, display_name, photo_url, provider, subject, created) "
          "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
          {uid, claims->email, claims->email.empty() ? Value(nullptr) : Value(EmailKey(claims->email)),
           claims->name.substr(0, sdk::LocalAuth::kMaxDisplayNameLength),
           claims->picture.size() <= sdk::LocalAuth::kMaxPhotoUrlLength ? claims->picture : std::string(), provider,
           claims->subject, Now()});
    return Session(c, uid);
  });
}

Json Service::Refresh(const std::string& refreshToken) {
  // The length cap keeps oversized input from being hashed and looked up.
  if (refreshToken.empty() || refreshToken.size() > 256)
    Refuse(401, AuthError::InvalidCredential, "The sign-in has ended; sign in again.");
  return db_->Transaction([&](Connection& c) {
    // Used once: a stolen copy that is used after the player's own refresh is worth nothing.
    Rows r = c.Run("SELECT uid, expires FROM refresh_tokens WHERE token_hash = $1", {sdk::HashToken(refreshToken)});
    // The row is read before it is deleted because its uid is needed for the new session. On
    // success the old token goes and Session adds its successor in one transaction.
    c.Run("DELETE FROM refresh_tokens WHERE token_hash = $1", {sdk::HashToken(refreshToken)});
    // The expiry second itself is already too late: a token with expires 5000 is refused when now
    // is 5000.
    if (r.empty() || r.Int(0, 1) <= Now()) Refuse(401, AuthError::InvalidCredential, "The sign-in has ended; sign in again.");
    return Session(c, r.Text(0, 0));
  });
}

// An unknown token deletes nothing and is no error, so signing out twice works. Access tokens run
// on to their own expiry, as Authorize does not read this table.
void Service::SignOut(const std::string& refreshToken) {
  db_->With([&](Connection& c) {
    c.Run("DELETE FROM refresh_tokens WHERE token_hash = $1", {sdk::HashToken(refreshToken)});
  });
}

void Service::SendReset(const std::string& email) {
  if (email.empty()) Refuse(400, AuthError::MissingEmail, "An e-mail address is needed.");
  if (!sdk::LocalAuth::IsValidEmail(email)) Refuse(400, AuthError::InvalidEmail, "The e-mail address is not valid.");
  const std::int64_t now = Now();
  const std::string code = sdk::RandomToken(32);
  const std::string to = db_->Transaction([&](Connection& c) {
    // Only accounts with a password can be reset; one that signs in through a provider gets the
    // same answer as an unknown address.
    Rows r = c.Run("SELECT uid, email FROM accounts WHERE email_key = $1 AND password_hash IS NOT NULL",
                   {EmailKey(email)});
    if (r.empty()) Refuse(404, AuthError::UserNotFound, "No account has this e-mail address.");
    const std::string uid = r.Text(0, 0);
    // Counted per account over an hour. It comes before the older links are deleted, so a request
    // over the limit leaves the last mailed link working.
    Limit(c, "reset:" + uid, settings_.maxResetMails, 3600, "Too many reset mails for this address; try again later.");
    // A new link ends the older ones.
    c.Run("DELETE FROM reset_links WHERE uid = $1", {uid});
    c.Run("INSERT INTO reset_links (code_hash, uid, expires) VALUES ($1, $2, $3)",
          {sdk::HashToken(code), uid, now + settings_.resetLifetime});
    // The mail goes to the address stored with the account, not to the text typed in the request,
    // which may differ from it and still have the same key.
    return r.Text(0, 1);
  });
  // Composed only after the transaction returns, so a refused request leaves no mail behind. Mail
  // headers need CRLF line ends, and the first empty line separates them from the text. A lifetime
  // of 1800 seconds reads as 30 minutes.
  const std::string message =
      "From: Quince <no-reply@quince.local>\r\n"
      "To: " + to + "\r\n"
      "Date: " + UtcStamp(now, "%a, %d %b %Y %H:%M:%S +0000") + "\r\n"
      "Subject: Reset your Quince password\r\n"
      "Content-Type: text/plain; charset=utf-8\r\n"
      "\r\n"
      "Someone asked to reset the password of your Quince account.\r\n"
      "Open this link to choose a new one. It works once and expires in " +
      std::to_string(settings_.resetLifetime / 60) + " minutes:\r\n"
      "\r\n" + settings_.publicUrl + "/reset?code=" + code + "\r\n"
      "\r\n"
      "If it was not you, ignore this message; your password stays as it is.\r\n";
  // Errors from these two calls are not looked at here; an outbox that cannot be written to shows
  // up in WritePrivateFile below, which throws.
  std::error_code ec;
  fs::create_directories(settings_.outbox, ec);
  fs::permissions(settings_.outbox, fs::perms::owner_all, ec);
  // The stamp only goes down to the second, so the random tail keeps two mails of the same second
  // in separate files.
  const fs::path file = settings_.outbox / ("reset-" + UtcStamp(now, "%Y%m%d-%H%M%S") + "-" + sdk::RandomToken(4) + ".eml");
  std::string why;
  if (!sdk::WritePrivateFile(file, message, &why)) throw std::runtime_error("the reset mail was not written: " + why);
}

namespace {
// The account a live reset link belongs to; refused when it is unknown, used or expired.
std::string ResetLinkOwner(Connection& c, const std::string& code, std::int64_t now) {
  // Only reads; ConfirmReset is what marks a link used. The used test comes before the expiry
  // test, so a spent link is reported as used even after its time has run out.
  if (code.empty() || code.size() > 256) Refuse(400, AuthError::InvalidActionCode, "The reset link is not known.");
  Rows r = c.Run("SELECT uid, expires, used FROM reset_links WHERE code_hash = $1", {sdk::HashToken(code)});
  if (r.empty()) Refuse(400, AuthError::InvalidActionCode, "The reset link is not known.");
  if (r.Int(0, 2) != 0) Refuse(400, AuthError::InvalidActionCode, "The reset link has already been used.");
  if (r.Int(0, 1) <= now) Refuse(400, AuthError::ExpiredActionCode, "The reset link has expired.");
  return r.Text(0, 0);
}
}  // namespace

// Leaves the link unspent, so the reset page may be opened or reloaded before a password is sent.
void Service::CheckResetCode(const std::string& code) {
  db_->With([&](Connection& c) { ResetLinkOwner(c, code, Now()); });
}

void Service::ConfirmReset(const std::string& code, const std::string& password) {
  // ResetLinkOwner repeats this test, but here it saves the slow hash for a code that cannot be
  // real.
  if (code.empty() || code.size() > 256) Refuse(400, AuthError::InvalidActionCode, "The reset link is not known.");
  CheckNewPassword(password);
  const std::string hash = hasher_->Hash(password);
  // Checking the link, marking it used and storing the new hash share one transaction, so a
  // failure part way does not use up the link without changing the password.
  db_->Transaction([&](Connection& c) {
    const std::string uid = ResetLinkOwner(c, code, Now());
    c.Run("UPDATE reset_links SET used = 1 WHERE code_hash = $1", {sdk::HashToken(code)});
    c.Run("UPDATE accounts SET password_hash = $2 WHERE uid = $1", {uid, hash});
    // Whoever knew the old password is signed out everywhere.
    c.Run("DELETE FROM refresh_tokens WHERE uid = $1", {uid});
    Rows a = c.Run("SELECT email_key FROM accounts WHERE uid = $1", {uid});
    // Lifts the wrong-password lockout, so a player who was locked out can sign in with the new
    // password at once.
    if (!a.empty()) c.Run("DELETE FROM events WHERE key = $1", {"pw:" + a.Text(0, 0)});
  });
}

Json Service::Profile(const Caller& who) {
  return db_->With([&](Connection& c) {
    Rows r = c.Run(std::string("SELECT ") + kColumns + " FROM accounts WHERE uid = $1", {who.uid});
    // An access token can outlive its account, so an empty result is a normal case here.
    if (r.empty()) Refuse(404, AuthError::UserNotFound, "The account no longer exists.");
    return ProfileOf(r);
  });
}

Json Service::UpdateProfile(const Caller& who, const Json& changes) {
  // An absent field gives nullopt and stays as it is, while an empty text is a value and clears
  // the column. A JSON null is not a text and is refused.
  auto text = [&](const char* field, std::size_t max, bool chars) -> std::optional<std::string> {
    auto it = changes.find(field);
    if (it == changes.end()) return std::nullopt;
    if (!it->is_string()) Refuse(400, AuthError::Failure, std::string("\"") + field + "\" is not a text.");
    std::string v = it->get<std::string>();
    // The name is measured in characters and the photo address in bytes: "é" counts 1 in a name
    // but 2 in an address.
    if ((chars ? Utf8Length(v) : v.size()) > max)
      Refuse(400, AuthError::InputTooLong, std::string("\"") + field + "\" is too long.");
    return v;
  };
  const auto name = text("displayName", sdk::LocalAuth::kMaxDisplayNameLength, true);
  const auto photo = text("photoUrl", sdk::LocalAuth::kMaxPhotoUrlLength, false);
  // Both fields have passed their checks by now, so a bad photo address does not leave a changed
  // name behind.
  db_->With([&](Connection& c) {
    if (name) c.Run("UPDATE accounts SET display_name = $2 WHERE uid = $1", {who.uid, *name});
    if (photo) c.Run("UPDATE accounts SET photo_url = $2 WHERE uid = $1", {who.uid, *photo});
  });
  return Profile(who);
}

}  // namespace server
