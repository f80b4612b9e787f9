#pragma once
// The server's storage: SQL with bound values only, over SQLite or PostgreSQL. Statements are
// written once for both (parameters as $1, $2, ...; types and functions both engines know); only the
// schema's migrations differ. A connection is leased from a pool for one request and given back,
// so no request leaves anything behind for the next.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace server {

using Value = std::variant<std::nullptr_t, std::int64_t, std::string>;

struct Rows {
  std::vector<std::vector<std::optional<std::string>>> rows;
  std::int64_t affected = 0;

  bool empty() const { return rows.empty(); }
  std::string Text(std::size_t row, std::size_t col) const { return rows.at(row).at(col).value_or(""); }
  std::int64_t Int(std::size_t row, std::size_t col) const;
};

// A storage fault (the database cannot be reached, a statement failed). `conflict` marks a broken
// unique constraint, which callers turn into an answer; everything else is a 500.
class DbError : public std::runtime_error {
 public:
  DbError(const std::string& what, bool conflict = false) : std::runtime_error(what), conflict_(conflict) {}
  bool conflict() const { return conflict_; }

 private:
  bool conflict_;
};

class Connection {
 public:
  virtual ~Connection() = default;
  virtual Rows Run(const std::string& sql, const std::vector<Value>& params = {}) = 0;
  // A write transaction: SQLite takes its write lock at the start, so two never deadlock.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // False once the link to the database is broken; the pool then drops the connection.
  virtual bool Healthy() const { return true; }
};

class Database {
 public:
  virtual ~Database() = default;
  virtual std::string Kind() const = 0;  // "sqlite" or "postgresql"

  // Runs `fn` with a leased connection.
  template <class F>
  auto With(F&& fn) {
    Lease lease(*this);
    return fn(*lease.conn);
  }
  // Runs `fn` inside a write transaction; rolled back when it throws.
  template <class F>
  auto Transaction(F&& fn) {
    return With([&](Connection& c) {
      c.Begin();
      try {
        if constexpr (std::is_void_v<decltype(fn(c))>) {
          fn(c);
          c.Commit();
        } else {
          auto r = fn(c);
          c.Commit();
          return r;
        }
      } catch (...) {
        try {
          c.Rollback();
        } catch (...) {
        }
        throw;
      }
    });
  }

  // Brings the schema to the newest version (each step once, in order, recorded in schema_version).
  void Migrate();

 protected:
  virtual std::unique_ptr<Connection> Open() = 0;
  // The schema steps of this engine, oldest first.
  virtual std::vector<std::string> Migrations() const = 0;

 private:
  struct Lease {
    explicit Lease(Database& db);
    ~Lease();
    Database& db;
    std::unique_ptr<Connection> conn;
  };
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

// "--data DIR": DIR/quince-server.sqlite3 (owner-only).
std::unique_ptr<Database> OpenSqlite(const std::string& file);
// "--postgres URL": a libpq connection string or URL.
std::unique_ptr<Database> OpenPostgres(const std::string& url);

}  // namespace server
