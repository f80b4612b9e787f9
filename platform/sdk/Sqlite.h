#pragma once
// A thin layer over an SQLite connection for the local services: statements with bound values
// only (no caller's text ever becomes part of the SQL), errors as SqliteError with the file named.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace sdk {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
  // SQLite's primary result code (SQLITE_CONSTRAINT, SQLITE_NOTADB, ...).
  int code() const { return code_; }

 private:
  int code_;
};

class SqliteDb {
 public:
  // Opens (creating it and its folder when missing) lazily, at the first Exec or statement.
  explicit SqliteDb(std::filesystem::path file, std::string what = "database");
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Runs statements without values (schema, BEGIN, COMMIT).
  void Exec(const char* sql);
  // The first statement after opening: creates the schema.
  void SetSchema(const char* sql) { schema_ = sql; }
  const std::filesystem::path& file() const { return file_; }
  sqlite3* handle();
  [[noreturn]] void Fail(const std::string& action, int rc) const;

  class Statement {
   public:
    Statement(SqliteDb& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& value);
    Statement& Bind(int index, std::int64_t value);
    Statement& BindNull(int index);
    // True while a row is there.
    bool Step();
    std::string Text(int column) const;
    std::optional<std::string> OptionalText(int column) const;
    std::int64_t Int(int column) const;

   private:
    SqliteDb& db_;
    sqlite3_stmt* stmt_ = nullptr;
  };

  // BEGIN IMMEDIATE … COMMIT around `fn`; rolled back when it throws.
  template <class F>
  auto Transaction(F&& fn) {
    Exec("BEGIN IMMEDIATE");
    try {
      if constexpr (std::is_void_v<decltype(fn())>) {
        fn();
        Exec("COMMIT");
      } else {
        auto result = fn();
        Exec("COMMIT");
        return result;
      }
    } catch (...) {
      Rollback();
      throw;
    }
  }

 private:
  void Rollback();
  std::filesystem::path file_;
  std::string what_;
  const char* schema_ = nullptr;
  sqlite3* db_ = nullptr;
};

}  // namespace sdk
