/*
 * Keeps the accounts of this device in an SQLite database and signs players in by password or by a
 * provider's token. The asynchronous calls check their input at once and return a failed task when
 * it is bad; the database work then runs as jobs on one worker thread. Inside a job a refusal is
 * thrown, and RunJob turns it into the task's error. A sign-in stores a session row and a session
 * file, then makes the user current under a mutex. At the next start RestoreSession matches file
 * and row to bring the user back.
 */
#include "platform/sdk/LocalAuth.h"

#include <sodium.h>
#include <sqlite3.h>

#include <cctype>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Paths.h"
#include "platform/engine/WallClock.h"
#include "platform/sdk/AccountForm.h"
#include "platform/sdk/Secrets.h"
#include "platform/sdk/SignedToken.h"
#include "platform/sdk/Sqlite.h"

namespace sdk {
namespace fs = std::filesystem;
using engine::Debug;

namespace {

// IF NOT EXISTS leaves existing tables as they are, so a column changed here does not reach a
// database that already has the table. Both unique indexes are partial: accounts without an e-mail
// address or without a subject hold NULL there and do not clash. Times are whole seconds as
// Seconds() gives them.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  uid TEXT PRIMARY KEY NOT NULL,
  email TEXT NOT NULL DEFAULT '',
  email_key TEXT,
  password_hash TEXT,
  display_name TEXT NOT NULL DEFAULT '',
  photo_url TEXT NOT NULL DEFAULT '',
  provider TEXT NOT NULL,
  subject TEXT,
  created INTEGER NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS accounts_email ON accounts(email_key) WHERE email_key IS NOT NULL;
CREATE UNIQUE INDEX IF NOT EXISTS accounts_identity ON accounts(provider, subject) WHERE subject IS NOT NULL;
CREATE TABLE IF NOT EXISTS sessions (token_hash TEXT PRIMARY KEY NOT NULL, uid TEXT NOT NULL, expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS reset_links (
  code_hash TEXT PRIMARY KEY NOT NULL, uid TEXT NOT NULL, expires INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS wrong_passwords (email_key TEXT NOT NULL, at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS reset_requests (uid TEXT NOT NULL, at INTEGER NOT NULL);
)sql";

// Stored with each password account, so a changed value would no longer match the rows already
// written.
constexpr const char* kPasswordProvider = "password";

// Thrown inside the service's jobs; becomes the task's error.
struct Refusal {
  AuthError code;
  std::string message;
};

// Being noreturn, it ends the path, so callers may use a row right after a line such as if (!row)
// Refuse(...).
[[noreturn]] void Refuse(AuthError code, std::string message) { throw Refusal{code, std::move(message)}; }

std::int64_t Seconds(engine::WallClock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// The form's checks throw here, inside the service's jobs.
void CheckEmailAndPassword(const std::string& email, const std::string& password) {
  if (auto fault = sdk::EmailAndPasswordFault(email, password)) Refuse(fault->code, std::move(fault->message));
}

void CheckNewPassword(const std::string& password) {
  if (auto fault = sdk::NewPasswordFault(password)) Refuse(fault->code, std::move(fault->message));
}

std::string UtcStamp(engine::WallClock::time_point t, const char* format) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  // The text and its end mark must fit in these 64 bytes, because strftime leaves the buffer's
  // contents unspecified when they do not. The longest format used here gives 31 characters.
  char buf[64];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

}  // namespace

// Checks the form only, not whether the address exists. There must be exactly one @, and not at
// the start. Lengths are counted in bytes.
bool LocalAuth::IsValidEmail(const std::string& email) {
  if (email.size() > kMaxEmailLength) return false;
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) return false;
  const std::string local = email.substr(0, at), domain = email.substr(at + 1);
  // front() and back() need a non-empty string, which the test for an @ at position 0 has ensured.
  // Dots may stand inside this part, but not at its ends or side by side.
  if (local.size() > 64 || local.front() == '.' || local.back() == '.' || local.find("..") != std::string::npos)
    return false;
  // The character is taken as unsigned because isalnum is undefined for the negative values that
  // bytes above 127 have where char is signed.
  for (unsigned char c : local)
    if (!(std::isalnum(c) || std::string_view("!#$%&'*+/=?^_`{|}~.-").find(static_cast<char>(c)) !=
                                 std::string_view::npos))
      return false;
  // Labels of letters, digits and hyphens, at least two of them.
  std::size_t labels = 0, start = 0;
  for (;;) {
    const auto dot = domain.find('.', start);
    // An empty domain, a dot at either end and two dots in a row all give an empty label and fail
    // here: "mail.example." splits into "mail", "example" and an empty one. The empty test must
    // come before front() and back().
    const std::string label = domain.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (unsigned char c : label)
      if (!(std::isalnum(c) || c == '-')) return false;
    ++labels;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // "mail.example" has two labels and passes; "mail" alone has one and does not.
  return labels >= 2;
}

// The accounts database. Used only from the service's worker thread.
class LocalAuth::Store {
 public:
  // The fields stand in the order of the columns the queries select, because Read() fills them by
  // position.
  struct Row {
    std::string uid, email, displayName, photoUrl, provider;
    // None for an account that signs in with a provider's token.
    std::optional<std::string> passwordHash;
    UserPtr ToUser() const { return std::make_shared<User>(uid, email, displayName, photoUrl, provider); }
  };

  explicit Store(const Settings& s) : settings_(s), db_(s.database, "account database") {
    db_.SetSchema(kSchema);
  }

  // Searches by EmailKey, the form Insert() stores; both must keep using the same one, or accounts
  // would not be found.
  std::optional<Row> ByEmail(const std::string& email) {
    return One("SELECT uid, email, display_name, photo_url, provider, password_hash FROM accounts WHERE email_key = ?1",
               EmailKey(email));
  }
  std::optional<Row> ByUid(const std::string& uid) {
    return One("SELECT uid, email, display_name, photo_url, provider, password_hash FROM accounts WHERE uid = ?1", uid);
  }
  // A subject is unique only together with its provider, so both are needed to find the account.
  std::optional<Row> ByIdentity(const std::string& provider, const std::string& subject) {
    SqliteDb::Statement s(db_,
                          "SELECT uid, email, display_name, photo_url, provider, password_hash FROM accounts "
                          "WHERE provider = ?1 AND subject = ?2");
    s.Bind(1, provider).Bind(2, subject);
    return Read(s);
  }

  // Works on a copy and returns it with the new uid, so the caller must go on with the returned
  // row and not its own.
  Row Insert(Row row, const std::optional<std::string>& subject, std::int64_t now) {
    row.uid = RandomToken(15);
    SqliteDb::Statement s(db_,
                          "INSERT INTO accounts (uid, email, email_key, password_hash, display_name, photo_url, "
                          "provider, subject, created) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    s.Bind(1, row.uid).Bind(2, row.email);
    // Stored as NULL and not as an empty key: the unique index skips NULL, while a second empty
    // key would count as a duplicate.
    if (row.email.empty())
      s.BindNull(3);
    else
      s.Bind(3, EmailKey(row.email));
    if (row.passwordHash)
      s.Bind(4, *row.passwordHash);
    else
      s.BindNull(4);
    s.Bind(5, row.displayName).Bind(6, row.photoUrl).Bind(7, row.provider);
    if (subject)
      s.Bind(8, *subject);
    else
      s.BindNull(8);
    s.Bind(9, now);
    // Callers look for an existing account first, but the unique indexes have the last word. A
    // broken constraint becomes a refusal the player can read; other database errors go on to
    // RunJob.
    try {
      s.Step();
    } catch (const SqliteError& e) {
      if (e.code() == SQLITE_CONSTRAINT) Refuse(AuthError::EmailAlreadyInUse, "The e-mail address is already in use.");
      throw;
    }
    return row;
  }

  void SetPasswordHash(const std::string& uid, const std::string& hash) {
    SqliteDb::Statement s(db_, "UPDATE accounts SET password_hash = ?2 WHERE uid = ?1");
    s.Bind(1, uid).Bind(2, hash).Step();
  }

  void UpdateProfile(const std::string& uid, const UserProfile& p) {
    // An empty optional leaves its column alone, while a given empty string clears it.
    if (p.DisplayName) {
      SqliteDb::Statement s(db_, "UPDATE accounts SET display_name = ?2 WHERE uid = ?1");
      s.Bind(1, uid).Bind(2, *p.DisplayName).Step();
    }
    if (p.PhotoUrl) {
      SqliteDb::Statement s(db_, "UPDATE accounts SET photo_url = ?2 WHERE uid = ?1");
      s.Bind(1, uid).Bind(2, *p.PhotoUrl).Step();
    }
  }

  // A try counts while it is newer than the window: with a window of 900 seconds and the time at
  // 2000, one at 1100 no longer counts and one at 1101 does.
  int RecentWrongPasswords(const std::string& email, std::int64_t now) {
    SqliteDb::Statement s(db_, "SELECT count(*) FROM wrong_passwords WHERE email_key = ?1 AND at > ?2");
    s.Bind(1, EmailKey(email)).Bind(2, now - settings_.wrongPasswordWindow.count());
    s.Step();
    return static_cast<int>(s.Int(0));
  }
  // When the address may try again: once the oldest of the last `max` wrong tries leaves the window.
  std::int64_t TryAgainAt(const std::string& email, std::int64_t now, int max) {
    // With max 5 and a window of 900 seconds, the offset of 4 picks the fifth newest try. If that
    // was at 1000, the answer is 1900, when at most four of these tries still count.
    SqliteDb::Statement s(db_,
                          "SELECT at FROM wrong_passwords WHERE email_key = ?1 AND at > ?2 ORDER BY at DESC "
                          "LIMIT 1 OFFSET ?3");
    s.Bind(1, EmailKey(email)).Bind(2, now - settings_.wrongPasswordWindow.count()).Bind(3, std::int64_t{max - 1});
    // Fewer than max tries lie in the window, so there is nothing to wait for.
    if (!s.Step()) return now;
    return s.Int(0) + settings_.wrongPasswordWindow.count();
  }
  void NoteWrongPassword(const std::string& email, std::int64_t now) {
    // Clears outdated tries of all addresses, by the same limit the count uses, so the table does
    // not grow without end.
    SqliteDb::Statement old(db_, "DELETE FROM wrong_passwords WHERE at <= ?1");
    old.Bind(1, now - settings_.wrongPasswordWindow.count()).Step();
    SqliteDb::Statement s(db_, "INSERT INTO wrong_passwords (email_key, at) VALUES (?1, ?2)");
    s.Bind(1, EmailKey(email)).Bind(2, now).Step();
  }
  void ForgetWrongPasswords(const std::string& email) {
    SqliteDb::Statement s(db_, "DELETE FROM wrong_passwords WHERE email_key = ?1");
    s.Bind(1, EmailKey(email)).Step();
  }

  // A new session for `uid` replaces the one in the session file.
  void StartSession(const std::string& uid, std::int64_t now) {
    // Must come before the new token is written, since the old session's row is found through the
    // token still in the file.
    EndSession();
    const std::string token = RandomToken(32);
    SqliteDb::Statement s(db_, "INSERT INTO sessions (token_hash, uid, expires) VALUES (?1, ?2, ?3)");
    // The row gets the token's hash and the file the token itself; Restore() accepts the file only
    // if the two match.
    s.Bind(1, HashToken(token)).Bind(2, uid).Bind(3, now + settings_.sessionLifetime.count()).Step();
    std::string why;
    // A failed write does not undo the sign-in: the player stays signed in until the game ends.
    if (!WritePrivateFile(settings_.sessionFile, token, &why))
      Debug::LogError("The sign-in will not be kept for the next start: " + why);
  }

  void EndSession() {
    // With an error code, remove() does not throw, so a file that is missing or cannot be deleted
    // does not stop a new sign-in.
    std::error_code ec;
    if (auto token = ReadPrivateFile(settings_.sessionFile)) ForgetSession(HashToken(*token));
    fs::remove(settings_.sessionFile, ec);
  }
  void ForgetSession(const std::string& tokenHash) {
    SqliteDb::Statement s(db_, "DELETE FROM sessions WHERE token_hash = ?1");
    s.Bind(1, tokenHash).Step();
  }

  // The user of the saved session, if it is one the database issued and it has not expired.
  std::optional<Row> Restore(std::int64_t now) {
    const auto token = ReadPrivateFile(settings_.sessionFile);
    // No file is the ordinary signed-out state, so nothing is logged.
    if (!token) return std::nullopt;
    SqliteDb::Statement s(db_, "SELECT uid, expires FROM sessions WHERE token_hash = ?1");
    s.Bind(1, HashToken(*token));
    std::error_code ec;
    if (!s.Step()) {
      Debug::LogError("The saved sign-in is not one this machine issued; it is ignored and removed.");
      fs::remove(settings_.sessionFile, ec);
      return std::nullopt;
    }
    // Read before EndSession() below can delete the row the statement stands on.
    const std::string uid = s.Text(0);
    // The session is over from its expiry second on. Restoring one does not extend it.
    if (s.Int(1) <= now) {
      Debug::Log("The saved sign-in has expired; the player signs in again.");
      EndSession();
      return std::nullopt;
    }
    auto row = ByUid(uid);
    // The session is in order but its account is gone, so row and file are cleared as well.
    if (!row) EndSession();
    return row;
  }

  // Removes rows only. A session file that belonged to one of them finds no match in the next
  // Restore(), which then deletes it.
  void CancelSessionsOf(const std::string& uid) {
    SqliteDb::Statement s(db_, "DELETE FROM sessions WHERE uid = ?1");
    s.Bind(1, uid).Step();
  }

  // The code of a new reset link for `uid`; the older links stop working. Refused after too many
  // mails within the window.
  std::string NewResetLink(const std::string& uid, std::int64_t now) {
    // Outdated requests of all accounts go first, so the count below needs no time limit of its
    // own.
    SqliteDb::Statement old(db_, "DELETE FROM reset_requests WHERE at <= ?1");
    old.Bind(1, now - settings_.resetMailWindow.count()).Step();
    SqliteDb::Statement count(db_, "SELECT count(*) FROM reset_requests WHERE uid = ?1");
    count.Bind(1, uid).Step();
    // With a limit of 3, the third request in the window passes and the fourth is refused. The
    // refusal comes before the older links are deleted, so the link from the last mail keeps
    // working.
    if (count.Int(0) >= settings_.maxResetMails)
      Refuse(AuthError::TooManyRequests, "Too many reset mails for this address; try again later.");
    SqliteDb::Statement note(db_, "INSERT INTO reset_requests (uid, at) VALUES (?1, ?2)");
    note.Bind(1, uid).Bind(2, now).Step();
    SqliteDb::Statement older(db_, "DELETE FROM reset_links WHERE uid = ?1");
    older.Bind(1, uid).Step();
    // The code itself leaves only through the return value. The table has its hash, so a lost code
    // cannot be looked up and takes a new link.
    const std::string code = RandomToken(32);
    SqliteDb::Statement s(db_, "INSERT INTO reset_links (code_hash, uid, expires) VALUES (?1, ?2, ?3)");
    s.Bind(1, HashToken(code)).Bind(2, uid).Bind(3, now + settings_.resetLinkLifetime.count()).Step();
    return code;
  }

  // The account a reset code belongs to; the code is used up.
  std::string UseResetLink(const std::string& code, std::int64_t now) {
    SqliteDb::Statement s(db_, "SELECT uid, expires, used FROM reset_links WHERE code_hash = ?1");
    s.Bind(1, HashToken(code));
    if (!s.Step()) Refuse(AuthError::InvalidActionCode, "The reset link is not known.");
    // Tested before the expiry, so a link that is both used and expired is reported as used. The
    // row is kept after use to make this answer possible.
    if (s.Int(2) != 0) Refuse(AuthError::InvalidActionCode, "The reset link has already been used.");
    if (s.Int(1) <= now) Refuse(AuthError::ExpiredActionCode, "The reset link has expired.");
    const std::string uid = s.Text(0);
    SqliteDb::Statement use(db_, "UPDATE reset_links SET used = 1 WHERE code_hash = ?1");
    use.Bind(1, HashToken(code)).Step();
    return uid;
  }

  // Lets the service's jobs put several Store calls into one transaction.
  SqliteDb& db() { return db_; }

 private:
  std::optional<Row> One(const char* sql, const std::string& value) {
    SqliteDb::Statement s(db_, sql);
    s.Bind(1, value);
    return Read(s);
  }
  static std::optional<Row> Read(SqliteDb::Statement& s) {
    if (!s.Step()) return std::nullopt;
    // The positions follow the SELECT lists, from 0 for uid to 5 for password_hash, the only one
    // of these columns that may be NULL. A new column has to be added to all three queries and
    // here.
    return Row{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.OptionalText(5)};
  }

  Settings settings_;
  SqliteDb db_;
};

namespace {

// Runs `job` on the service's thread; its value completes the task, a Refusal or a storage error
// faults it. A storage error is logged; the player's message says only that nothing changed.
template <class T, class F>
ServiceTask<T> RunJob(engine::WorkerThread& worker, F job) {
  ServiceTaskSource<T> source;
  // Marked mutable so that a job may change or move from what it has captured.
  worker.Post([source, job = std::move(job)]() mutable {
    // Refusal is not derived from std::exception, so it needs a handler of its own to be told
    // apart from a storage error and to keep its message for the player.
    try {
      if constexpr (std::is_void_v<T>) {
        job();
        source.SetResult();
      } else {
        source.SetResult(job());
      }
    } catch (const Refusal& r) {
      source.SetError(static_cast<int>(r.code), r.message);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Accounts: ") + e.what());
      source.SetError(static_cast<int>(AuthError::Failure),
                      "The accounts on this device cannot be read just now, so nothing was changed.");
    }
  });
  return source.task();
}

// For refusals found before any job is queued: the returned task has already failed.
template <class T>
ServiceTask<T> RefuseNow(const Refusal& r) {
  return ServiceTask<T>::FromError(static_cast<int>(r.code), r.message);
}

std::string HashPassword(const std::string& password, const LocalAuth::Settings& s) {
  // The text crypto_pwhash_str writes includes the salt and the cost limits, so a later check
  // needs nothing but this string.
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), s.hashOpsLimit, s.hashMemLimit) != 0)
    throw std::runtime_error("the password hash could not be made (out of memory)");
  return out;
}

}  // namespace

LocalAuth::Settings LocalAuth::DefaultSettings() {
  Settings s;
  const fs::path dir = engine::Paths::DataDir();
  s.database = dir / "accounts.sqlite3";
  s.sessionFile = dir / "auth.session";
  s.outbox = dir / "outbox";
  // These limits set the time and memory of each new hash. Existing hashes carry their own, so a
  // change here leaves old passwords working.
  s.hashOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
  s.hashMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
  return s;
}

LocalAuth::LocalAuth(Settings settings) : settings_(std::move(settings)), store_(std::make_shared<Store>(settings_)) {
  // sodium_init() returns 1 when the library is already set up, so only a negative value is an
  // error and a second service does no harm.
  if (sodium_init() < 0) Debug::LogError("libsodium could not be initialised.");
}

// Queued writes (a session ended, a reset mail) finish before the service goes.
LocalAuth::~LocalAuth() { worker_.WaitIdle(); }

std::shared_ptr<LocalAuth> LocalAuth::Create(Settings settings) {
  std::shared_ptr<LocalAuth> auth(new LocalAuth(std::move(settings)));
  // Called only once the shared pointer exists: SetCurrent() uses weak_from_this(), which would be
  // empty inside the constructor.
  auth->RestoreSession();
  return auth;
}

void LocalAuth::RestoreSession() {
  const std::int64_t now = Seconds(engine::WallClock::Now());
  // The job may use this because the destructor waits for the worker to become idle. Until the job
  // has run, CurrentUser() does not yet show the saved player.
  worker_.Post([this, now] {
    try {
      if (auto row = store_->Restore(now)) {
        Debug::Log("Accounts: the saved sign-in is restored.");
        SetCurrent(row->ToUser());
      }
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Accounts: the saved sign-in cannot be restored: ") + e.what());
    }
  });
}

UserPtr LocalAuth::CurrentUser() const {
  std::lock_guard lock(mutex_);
  return current_;
}

void LocalAuth::SetCurrent(UserPtr user) {
  // The service owns the current user, so the user gets only a weak reference back; two shared
  // ones would keep each other alive.
  if (user) user->SetService(weak_from_this());
  {
    std::lock_guard lock(mutex_);
    current_ = std::move(user);
  }
  // Told after the lock is released, so that what runs from here can call CurrentUser(), which
  // takes the same mutex.
  TellStateChanged();
}

ServiceTask<UserPtr> LocalAuth::SignInJob(std::function<UserPtr(Store&)> job) {
  return RunJob<UserPtr>(worker_, [this, job = std::move(job)] {
    // If the job throws, the lines after it are skipped and the current user stays as it was.
    // Otherwise the user is current before the task completes, so code waiting on the task already
    // finds it in CurrentUser().
    UserPtr user = job(*store_);
    SetCurrent(user);
    return user;
  });
}

ServiceTask<UserPtr> LocalAuth::SignInWithEmailAndPasswordAsync(std::string email, std::string password) {
  email = TrimBlanks(std::move(email));
  try {
    CheckEmailAndPassword(email, password);
  } catch (const Refusal& r) {
    return RefuseNow<UserPtr>(r);
  }
  const std::int64_t now = Seconds(engine::WallClock::Now());
  return SignInJob([this, email, password = std::move(password), now](Store& store) {
    // Tested before the password, so even the right one is refused until enough wrong tries have
    // left the window. A try refused here is not noted and does not lengthen the wait.
    if (store.RecentWrongPasswords(email, now) >= settings_.maxWrongPasswords) {
      const std::int64_t wait = store.TryAgainAt(email, now, settings_.maxWrongPasswords) - now;
      // Rounded up so that the player is not sent back too early: 60 seconds give 1 minute and 61
      // give 2. The lower bound keeps the message from saying 0.
      const std::int64_t minutes = std::max<std::int64_t>(1, (wait + 59) / 60);
      Refuse(AuthError::TooManyRequests, "Too many wrong passwords. Please try again in " + std::to_string(minutes) +
                                             (minutes == 1 ? " minute." : " minutes."));
    }
    auto row = store.ByEmail(email);
    if (!row) Refuse(AuthError::UserNotFound, "No account has this e-mail address.");
    if (!row->passwordHash)
      Refuse(AuthError::AccountExistsWithDifferentCredentials, "This account signs in with another provider.");
    if (crypto_pwhash_str_verify(row->passwordHash->c_str(), password.data(), password.size()) != 0) {
      // Noted before Refuse() throws, and with no transaction around it, so the try stays on
      // record.
      store.NoteWrongPassword(email, now);
      Refuse(AuthError::WrongPassword, "The password is wrong.");
    }
    store.ForgetWrongPasswords(email);
    store.StartSession(row->uid, now);
    return row->ToUser();
  });
}

ServiceTask<UserPtr> LocalAuth::CreateUserWithEmailAndPasswordAsync(std::string email, std::string password) {
  email = TrimBlanks(std::move(email));
  try {
    CheckEmailAndPassword(email, password);
    // The rules for new passwords apply here and at a reset, not at sign-in.
    CheckNewPassword(password);
  } catch (const Refusal& r) {
    return RefuseNow<UserPtr>(r);
  }
  const std::int64_t now = Seconds(engine::WallClock::Now());
  return SignInJob([this, email, password = std::move(password), now](Store& store) {
    // Looking first spares a taken address the slow hashing below.
    if (store.ByEmail(email)) Refuse(AuthError::EmailAlreadyInUse, "The e-mail address is already in use.");
    Store::Row row;
    row.email = email;
    row.provider = kPasswordProvider;
    // Hashed before the transaction starts, so the database is not held during the slow part.
    row.passwordHash = HashPassword(password, settings_);
    row = store.db().Transaction([&] { return store.Insert(row, std::nullopt, now); });
    store.StartSession(row.uid, now);
    return row.ToUser();
  });
}

ServiceTask<void> LocalAuth::SendPasswordResetEmailAsync(std::string email) {
  email = TrimBlanks(std::move(email));
  if (email.empty()) return ServiceTask<void>::FromError(static_cast<int>(AuthError::MissingEmail), "An e-mail address is needed.");
  if (!IsValidEmail(email))
    return ServiceTask<void>::FromError(static_cast<int>(AuthError::InvalidEmail), "The e-mail address is not valid.");
  const auto now = engine::WallClock::Now();
  return RunJob<void>(worker_, [this, email, now] {
    auto row = store_->ByEmail(email);
    // An account without a password has nothing to reset and is answered like an unknown address.
    if (!row || !row->passwordHash) Refuse(AuthError::UserNotFound, "No account has this e-mail address.");
    // The noted request, the removal of older links and the new link belong together, hence one
    // transaction. The mail is written after it, so that it carries a code the database already
    // knows.
    const std::string code = store_->db().Transaction([&] { return store_->NewResetLink(row->uid, Seconds(now)); });
    // Header lines, an empty line and then the text, with the line ends that mail uses. The
    // lifetime is in seconds and is told in whole minutes, so 3600 reads as 60.
    const std::string message =
        "From: Quince <no-reply@quince.local>\r\n"
        "To: " + row->email + "\r\n"
        "Date: " + UtcStamp(now, "%a, %d %b %Y %H:%M:%S +0000") + "\r\n"
        "Subject: Reset your Quince password\r\n"
        "Content-Type: text/plain; charset=utf-8\r\n"
        "\r\n"
        "Someone asked to reset the password of your Quince account.\r\n"
        "Open this link to choose a new one. It works once and expires in " +
        std::to_string(settings_.resetLinkLifetime.count() / 60) + " minutes:\r\n"
        "\r\n"
        "quince://reset-password?code=" + code + "\r\n"
        "\r\n"
        "If it was not you, ignore this message; your password stays as it is.\r\n";
    // The random part keeps two mails made in the same second from sharing a file name.
    const fs::path file = settings_.outbox / ("reset-" + UtcStamp(now, "%Y%m%d-%H%M%S") + "-" + RandomToken(4) + ".eml");
    std::string why;
    if (!WritePrivateFile(file, message, &why)) throw std::runtime_error("the reset mail was not written: " + why);
    Debug::Log("Accounts: a reset mail is in the outbox.");
  });
}

ServiceTask<void> LocalAuth::ConfirmPasswordResetAsync(std::string code, std::string newPassword) {
  // Turns away an empty or overlong code before a costly password hash is made for it.
  if (code.empty() || code.size() > 256)
    return ServiceTask<void>::FromError(static_cast<int>(AuthError::InvalidActionCode), "The reset link is not known.");
  try {
    CheckNewPassword(newPassword);
  } catch (const Refusal& r) {
    return RefuseNow<void>(r);
  }
  const std::int64_t now = Seconds(engine::WallClock::Now());
  return RunJob<void>(worker_, [this, code, password = std::move(newPassword), now] {
    // Made outside the transaction for the same reason as for a new account, though this means
    // hashing before the code is known to be good.
    const std::string hash = HashPassword(password, settings_);
    // These steps must stand or fall together: a code marked as used without the new password
    // stored would leave the player with neither. Saved sign-ins made under the old password end,
    // and the wrong tries are forgotten so the player can sign in at once.
    store_->db().Transaction([&] {
      const std::string uid = store_->UseResetLink(code, now);
      store_->SetPasswordHash(uid, hash);
      store_->CancelSessionsOf(uid);
      if (auto row = store_->ByUid(uid)) store_->ForgetWrongPasswords(row->email);
    });
  });
}

ServiceTask<UserPtr> LocalAuth::SignInWithCredentialAsync(Credential credential) {
  // The audience follows from the provider the credential names, so a token is checked against the
  // one meant for that provider.
  std::string_view audience;
  if (credential.provider == GoogleAuthProvider::kProviderId)
    audience = kGoogleAudience;
  else if (credential.provider == SocialAuthProvider::kProviderId)
    audience = kSocialAudience;
  else
    return ServiceTask<UserPtr>::FromError(static_cast<int>(AuthError::InvalidCredential),
                                           "The credential names no known provider.");
  std::string secretError;
  const std::string secret = InstallSecret(&secretError);
  if (secret.empty()) Debug::LogError("Accounts: " + secretError);
  std::string why;
  const auto claims = VerifyToken(credential.token, audience, secret, engine::WallClock::Now(), &why);
  if (!claims) {
    Debug::LogError("Accounts: a sign-in token was refused: " + why + ".");
    return ServiceTask<UserPtr>::FromError(static_cast<int>(AuthError::InvalidCredential),
                                           "The sign-in was refused: " + why + ".");
  }
  const std::int64_t now = Seconds(engine::WallClock::Now());
  return SignInJob([provider = credential.provider, c = *claims, now](Store& store) {
    // An account is found by provider and subject, not by e-mail address, so a changed address
    // still leads to the same account. For a known one the stored name and picture are kept; the
    // token's are used only for a new account.
    auto row = store.ByIdentity(provider, c.subject);
    if (!row) {
      // An address that already has an account is refused and not joined to it. Without an address
      // there is nothing to compare, and such accounts may exist side by side.
      if (!c.email.empty() && store.ByEmail(c.email))
        Refuse(AuthError::AccountExistsWithDifferentCredentials,
               "An account with this e-mail address signs in another way.");
      Store::Row fresh;
      fresh.email = c.email;
      fresh.displayName = c.name.substr(0, kMaxDisplayNameLength);
      // Left out when too long, since a shortened picture address would lead nowhere.
      fresh.photoUrl = c.picture.size() <= kMaxPhotoUrlLength ? c.picture : std::string();
      fresh.provider = provider;
      row = store.db().Transaction([&] { return store.Insert(fresh, c.subject, now); });
    }
    store.StartSession(row->uid, now);
    return row->ToUser();
  });
}

ServiceTask<void> LocalAuth::UpdateUserProfileAsync(const UserPtr& user, UserProfile profile) {
  // Compared by pointer: a User object kept from an earlier sign-in is refused even if it is the
  // same account.
  if (!user || user != CurrentUser())
    return ServiceTask<void>::FromError(static_cast<int>(AuthError::NoSignedInUser), "Nobody is signed in.");
  // The name is measured in characters, the picture address below in bytes.
  if (profile.DisplayName && Utf8Length(*profile.DisplayName) > kMaxDisplayNameLength)
    return ServiceTask<void>::FromError(static_cast<int>(AuthError::InputTooLong),
                                        "The name is too long (at most " + std::to_string(kMaxDisplayNameLength) +
                                            " characters).");
  if (profile.PhotoUrl && profile.PhotoUrl->size() > kMaxPhotoUrlLength)
    return ServiceTask<void>::FromError(static_cast<int>(AuthError::InputTooLong), "The picture address is too long.");
  return RunJob<void>(worker_, [this, user, profile] {
    // Stored first: if that throws, Apply() is skipped and the object in memory does not show a
    // change that was not saved.
    store_->UpdateProfile(user->UserId(), profile);
    user->Apply(profile);
  });
}

void LocalAuth::SignOut() {
  if (!CurrentUser()) return;
  SetCurrent(nullptr);
  // The file goes now, so that a sign-out just before the game closes still holds at the next start.
  const auto token = ReadPrivateFile(settings_.sessionFile);
  std::error_code ec;
  fs::remove(settings_.sessionFile, ec);
  if (!token) return;
  // Holds the store itself and needs nothing else of the service. If the job fails, the row stays
  // behind, but without the file there is no token left to restore from.
  worker_.Post([store = store_, hash = HashToken(*token)] {
    try {
      store->ForgetSession(hash);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Accounts: the ended sign-in could not be removed: ") + e.what());
    }
  });
}

}  // namespace sdk
