// The embedded store: one SQLite file in write-ahead mode, a connection per request thread, and a
// thread of its own that moves the log into the database.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "server/Db.h"
#include "server/Schema.h"

namespace server {
namespace {

class SqliteConnection final : public Connection {
 public:
  // `writes` is the process's one writer at a time: SQLite lets only one write at once anyway, and
  // a writer that finds the lock taken sleeps in steps of up to 100 ms before it looks again, so
  // waiting on a mutex instead keeps the latency of a write that of the writes before it. Other
  // processes on the same file still meet SQLite's own lock.
  // `logged(pages)` hears of each commit with the pages the log then holds (none for the
  // checkpointer's own connection).
  SqliteConnection(const std::string& file, std::mutex& writes, std::function<void(int)>* logged = nullptr)
      : writes_(writes) {
    // Made owner-only before SQLite opens it; its journal files take the same mode.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw DbError("The database \"" + file + "\" cannot be opened.");
    ::close(fd);
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close_v2(db_);
      throw DbError("The database \"" + file + "\" cannot be opened: " + why);
    }
    // Another process holding the write lock: SQLite's own busy wait sleeps up to 100 ms at a
    // time, far longer than a write holds it; look again after 50 us, doubling to 2 ms, for 10 s.
    sqlite3_busy_handler(db_, &SqliteConnection::Busy, nullptr);
    // A commit is in the log before it is answered; a killed process loses none (the OS has the
    // pages). NORMAL syncs at checkpoints only, so a power cut may lose the last commits.
    Run("PRAGMA journal_mode=WAL", {});
    Run("PRAGMA synchronous=NORMAL", {});
    Run("PRAGMA foreign_keys=ON", {});
    // The log is copied into the database by the store's own thread (SqliteDatabase), not by the
    // commit that crosses the threshold while every other writer waits on it.
    Run("PRAGMA wal_autocheckpoint=0", {});
    if (logged)
      sqlite3_wal_hook(
          db_,
          [](void* to, sqlite3*, const char*, int pages) {
            (*static_cast<std::function<void(int)>*>(to))(pages);
            return SQLITE_OK;
          },
          logged);
  }
  // Copies what the log holds into the database without waiting on (or stopping) any writer.
  void Checkpoint() { sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); }
  ~SqliteConnection() override {
    for (auto& [sql, st] : prepared_) sqlite3_finalize(st);
    sqlite3_close_v2(db_);
  }

  Rows Run(const std::string& sql, const std::vector<Value>& params) override {
    // A write outside a transaction is a transaction of its own.
    std::unique_lock<std::mutex> single;
    if (!inTransaction_ && sql.compare(0, 6, "SELECT") != 0) single = std::unique_lock(writes_);
    // Each statement is compiled once a connection and kept.
    sqlite3_stmt*& st = prepared_[sql];
    if (!st && sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
      prepared_.erase(sql);
      Fail("prepare");
    }
    struct Reset {
      sqlite3_stmt* s;
      ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
      }
    } reset{st};
    for (std::size_t i = 0; i < params.size(); ++i) {
      const std::string name = "$" + std::to_string(i + 1);
      const int at = sqlite3_bind_parameter_index(st, name.c_str());
      if (at == 0) continue;  // a value the statement does not use
      int rc = SQLITE_OK;
      if (std::holds_alternative<std::nullptr_t>(params[i]))
        rc = sqlite3_bind_null(st, at);
      else if (auto* n = std::get_if<std::int64_t>(&params[i]))
        rc = sqlite3_bind_int64(st, at, *n);
      else {
        const std::string& s = std::get<std::string>(params[i]);
        rc = sqlite3_bind_text(st, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
      if (rc != SQLITE_OK) Fail("bind");
    }
    Rows out;
    const int columns = sqlite3_column_count(st);
    for (;;) {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) Fail("step", rc);
      auto& row = out.rows.emplace_back();
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(st, c) == SQLITE_NULL) {
          row.emplace_back(std::nullopt);
        } else {
          const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
          row.emplace_back(std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, c))));
        }
      }
    }
    out.affected = sqlite3_changes(db_);
    return out;
  }
  void Begin() override {
    held_ = std::unique_lock(writes_);
    inTransaction_ = true;
    try {
      Run("BEGIN IMMEDIATE", {});
    } catch (...) {
      End();
      throw;
    }
  }
  void Commit() override {
    try {
      Run("COMMIT", {});
    } catch (...) {
      End();
      throw;
    }
    End();
  }
  void Rollback() override {
    try {
      Run("ROLLBACK", {});
    } catch (...) {
      End();
      throw;
    }
    End();
  }

 private:
  static int Busy(void*, int tries) {
    constexpr long kTotalMicros = 10'000'000;
    long waited = 0, step = 50;
    for (int i = 0; i < tries; ++i) {
      waited += step;
      step = std::min(step * 2, 2000L);
    }
    if (waited >= kTotalMicros) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(step));
    return 1;
  }
  [[noreturn]] void Fail(const char* action, int rc = 0) {
    const bool conflict = (rc & 0xff) == SQLITE_CONSTRAINT;
    throw DbError(std::string("SQLite ") + action + ": " + sqlite3_errmsg(db_), conflict);
  }
  void End() {
    inTransaction_ = false;
    if (held_.owns_lock()) held_.unlock();
  }
  std::mutex& writes_;
  std::unique_lock<std::mutex> held_;
  bool inTransaction_ = false;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> prepared_;
};

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(std::string file) : file_(std::move(file)) {
    checkpoints_ = std::thread([this] {
      std::unique_ptr<SqliteConnection> own;
      std::unique_lock lock(checkpointMutex_);
      for (;;) {
        wake_.wait(lock, [this] { return due_ || stopping_; });
        if (stopping_) return;
        due_ = false;
        lock.unlock();
        try {
          if (!own) own = std::make_unique<SqliteConnection>(file_, writes_);
          own->Checkpoint();
        } catch (const DbError&) {
          own.reset();  // tried again after the next commits
        }
        lock.lock();
        // A log that readers keep from being emptied is not copied again at every commit.
        wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopping_; });
      }
    });
  }
  ~SqliteDatabase() override {
    {
      std::lock_guard lock(checkpointMutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    checkpoints_.join();
  }
  std::string Kind() const override { return "sqlite"; }

 protected:
  std::unique_ptr<Connection> Open() override { return std::make_unique<SqliteConnection>(file_, writes_, &logged_); }
  std::vector<std::string> Migrations() const override {
    return SchemaSteps("INTEGER", "INTEGER PRIMARY KEY AUTOINCREMENT");
  }

 private:
  std::string file_;
  std::mutex writes_;
  // SQLite's own threshold for a checkpoint: about 4 MB of log.
  static constexpr int kCheckpointPages = 1000;
  std::mutex checkpointMutex_;
  std::condition_variable wake_;
  bool due_ = false, stopping_ = false;
  std::function<void(int)> logged_ = [this](int pages) {
    if (pages < kCheckpointPages) return;
    {
      std::lock_guard lock(checkpointMutex_);
      due_ = true;
    }
    wake_.notify_one();
  };
  std::thread checkpoints_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& file) { return std::make_unique<SqliteDatabase>(file); }

}  // namespace server
