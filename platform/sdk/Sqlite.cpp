/*
 * Opens one SQLite connection on first use and runs SQL through it, turning SQLite failures into
 * SqliteError. Exec and the Statement constructor both go through handle(), which opens the file
 * and applies the schema once per connection. A Statement is prepared, bound, stepped and then
 * read column by column; it keeps a reference to its SqliteDb for reporting errors.
 */
#include "platform/sdk/Sqlite.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/engine/Files.h"
#include "platform/engine/Paths.h"

namespace sdk {
namespace fs = std::filesystem;

SqliteDb::SqliteDb(fs::path file, std::string what) : file_(std::move(file)), what_(std::move(what)) {}

SqliteDb::~SqliteDb() {
  if (db_) sqlite3_close_v2(db_);
}

// The text comes from the connection's latest error, so call this before another SQLite call
// replaces it. The mask reduces an extended code to its primary one: 2067 (a unique constraint)
// becomes 19, SQLITE_CONSTRAINT.
void SqliteDb::Fail(const std::string& action, int rc) const {
  const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  throw SqliteError("The " + what_ + " \"" + file_.string() + "\" cannot be used (" + action + ": " + why + ")",
                    rc & 0xff);
}

sqlite3* SqliteDb::handle() {
  if (db_) return db_;
  std::error_code ec;
  // Made owner-only before SQLite creates it: its journals take the database file's mode.
  if (std::string notMade; !engine::MakePrivateFile(file_, &notMade))
    throw SqliteError("The " + what_ + " " + notMade, SQLITE_CANTOPEN);
  if (file_.has_parent_path()) engine::Paths::MakeDataDir(file_.parent_path(), nullptr);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // A failed open can still hand back a connection, which has to be closed; its message is
    // copied first because closing frees it.
    sqlite3_close_v2(db);
    throw SqliteError("The " + what_ + " \"" + file_.string() + "\" cannot be opened: " + why, rc & 0xff);
  }
  db_ = db;
  sqlite3_busy_timeout(db_, 2000);
  // This runs at each opening, for an existing file too, so the schema must tolerate tables that
  // are already there.
  if (schema_) {
    char* message = nullptr;
    const int src = sqlite3_exec(db_, schema_, nullptr, nullptr, &message);
    if (src != SQLITE_OK) {
      const std::string why = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      sqlite3_close_v2(db_);
      // Back to null, so the next use opens the file and tries the schema again.
      db_ = nullptr;
      throw SqliteError("The " + what_ + " \"" + file_.string() + "\" cannot be used: " + why, src & 0xff);
    }
  }
  return db_;
}

void SqliteDb::Exec(const char* sql) {
  sqlite3* db = handle();
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    const std::string why = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw SqliteError("The " + what_ + " \"" + file_.string() + "\" cannot be used: " + why, rc & 0xff);
  }
}

// The result is ignored so that the exception which led here stays the one reported.
void SqliteDb::Rollback() {
  if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

SqliteDb::Statement::Statement(SqliteDb& db, const char* sql) : db_(db) {
  const int rc = sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr);
  if (rc != SQLITE_OK) db_.Fail("prepare", rc);
}

SqliteDb::Statement::~Statement() { sqlite3_finalize(stmt_); }

SqliteDb::Statement& SqliteDb::Statement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so `value` may be a temporary. Parameter indexes
  // start at 1, columns at 0.
  const int rc = sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) db_.Fail("bind", rc);
  return *this;
}

SqliteDb::Statement& SqliteDb::Statement::Bind(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) db_.Fail("bind", rc);
  return *this;
}

SqliteDb::Statement& SqliteDb::Statement::BindNull(int index) {
  const int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) db_.Fail("bind", rc);
  return *this;
}

bool SqliteDb::Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_.Fail("step", rc);
}

// NULL and empty text look alike here; OptionalText tells them apart.
std::string SqliteDb::Statement::Text(int column) const { return OptionalText(column).value_or(std::string()); }

std::optional<std::string> SqliteDb::Statement::OptionalText(int column) const {
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // The byte count is asked for after the text, so it measures the UTF-8 form, and embedded zero
  // bytes survive.
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::int64_t SqliteDb::Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

}  // namespace sdk
