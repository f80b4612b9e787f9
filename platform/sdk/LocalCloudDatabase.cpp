/*
 * Keeps a tree of JSON values in one SQLite table, where each row holds the JSON set at one
 * encoded node path. The two async methods check their input at once, then queue a job that runs
 * Store::Set or Store::Get. The store opens its connection on first use and does its work under
 * one mutex. A write goes into the row above its path if there is one, otherwise it replaces the
 * rows at and below the path, and reads rely on this to find a value in one place. The end of the
 * file picks the process-wide default database, remote or local.
 */
#include "platform/sdk/LocalCloudDatabase.h"

#include <sqlite3.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Files.h"
#include "platform/engine/Json.h"
#include "platform/engine/Paths.h"
#include "platform/sdk/GameServer.h"
#include "platform/sdk/RemoteCloudDatabase.h"

namespace sdk {
namespace fs = std::filesystem;
using engine::Json;

namespace {

// Every statement binds its values; no text from a caller is ever part of the SQL itself.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS nodes (path TEXT PRIMARY KEY NOT NULL, json TEXT NOT NULL) WITHOUT ROWID";
constexpr const char* kSelectExact = "SELECT json FROM nodes WHERE path = ?1";
// Below a node "p": the paths from "p/" up to, not including, "p0" ('0' follows '/').
constexpr const char* kSelectBelow = "SELECT path, json FROM nodes WHERE path >= ?1 AND path < ?2 ORDER BY path";
// The root has the empty path, so every other row lies below it. No range is needed.
constexpr const char* kSelectAllBelowRoot = "SELECT path, json FROM nodes WHERE path <> '' ORDER BY path";
// The range alone would miss the node itself. For "a" the bounds "a/" and "a0" take "a/x" but
// leave the sibling "ab".
constexpr const char* kDeleteSubtree = "DELETE FROM nodes WHERE path = ?1 OR (path >= ?2 AND path < ?3)";
constexpr const char* kDeleteAll = "DELETE FROM nodes";
constexpr const char* kUpsert =
    "INSERT INTO nodes (path, json) VALUES (?1, ?2) ON CONFLICT(path) DO UPDATE SET json = excluded.json";
constexpr const char* kDeleteExact = "DELETE FROM nodes WHERE path = ?1";

// Leaves '/' free to be the separator in stored paths. '%' is escaped too, or a name that really
// contains "%2F" would come back as a slash.
std::string EncodeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '%')
      out += "%25";
    else if (c == '/')
      out += "%2F";
    else
      out += c;
  }
  return out;
}

// Undoes EncodeName in a single pass, so output is not decoded again: "%252F" gives "%2F", not
// "/". A '%' that starts neither escape is kept as it is.
std::string DecodeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '%' && name.substr(i, 3) == "%25") {
      out += '%';
      i += 2;
    } else if (name[i] == '%' && name.substr(i, 3) == "%2F") {
      out += '/';
      i += 2;
    } else {
      out += name[i];
    }
  }
  return out;
}

// Splits before decoding, so an escaped slash stays inside its name: "a%2Fb/c" gives "a/b" and
// "c". Empty input gives one empty name, not an empty list.
std::vector<std::string> SplitEncoded(std::string_view encoded) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = encoded.find('/', start);
    names.push_back(DecodeName(encoded.substr(start, slash - start)));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return names;
}

std::string Describe(const NodePath& path) {
  std::string out = "/";
  for (std::size_t i = 0; i < path.size(); ++i) out += (i ? "/" : "") + path[i];
  return "\"" + out + "\"";
}

// The value at `names` inside `root`, or null when some name is missing.
const Json* Navigate(const Json& root, const NodePath& names, std::size_t from) {
  const Json* cur = &root;
  for (std::size_t i = from; i < names.size(); ++i) {
    // Only objects have named children. A path that runs on into a number, text or array finds
    // nothing.
    if (!cur->is_object()) return nullptr;
    auto it = cur->find(names[i]);
    if (it == cur->end()) return nullptr;
    cur = &*it;
  }
  return cur->is_null() ? nullptr : cur;
}

}  // namespace

// The connection and the statements on it. Used only from queued background work, one job at a
// time; the mutex guards against any other caller all the same.
class LocalCloudDatabase::Store {
 public:
  explicit Store(fs::path file) : file_(std::move(file)) {}
  ~Store() {
    if (db_) sqlite3_close_v2(db_);
  }
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  void Set(const NodePath& path, const Json& value, const std::string& text) {
    std::lock_guard lock(mutex_);
    Open();
    // Takes the write lock before SetLocked reads, so no other connection can change a row between
    // that read and the write based on it. If the lock can't be had, this throws before there is
    // anything to roll back.
    Exec("BEGIN IMMEDIATE");
    try {
      SetLocked(path, value, text);
      Exec("COMMIT");
    } catch (...) {
      // Called directly rather than through Exec, whose throw on a failed rollback would replace
      // the error being passed on.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  // Looks in three places in turn: the row at the path, the nearest row above it, then the rows
  // below it. Gives nullopt when none of them holds a value.
  std::optional<std::string> Get(const NodePath& path) {
    std::lock_guard lock(mutex_);
    Open();
    const std::string key = EncodePath(path);
    if (auto text = SelectExact(key)) return text;

    // A value set higher up holds this node inside it.
    for (std::size_t depth = path.size(); depth-- > 0;) {
      // Goes from the parent up to the root. For a/b/c it tries "a/b", "a" and ""; if "a" has a
      // row, depth is 1 and Navigate looks up b, then c, inside it.
      const NodePath above(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(depth));
      if (auto text = SelectExact(EncodePath(above))) {
        const Json whole = ParseStored(*text, above);
        const Json* inner = Navigate(whole, path, depth);
        // This answer is final: with a row above the path, there are no rows below it to look for.
        if (!inner) return std::nullopt;
        return engine::DumpCompact(*inner);
      }
    }

    // Values set below it make up an object.
    Statement below(db_, path.empty() ? kSelectAllBelowRoot : kSelectBelow, file_);
    if (!path.empty()) {
      below.Bind(1, key + "/");
      below.Bind(2, key + "0");
    }
    Json result = Json::object();
    bool any = false;
    // Cuts the node's own path and the slash from each row path: for "a/b" skip is 4, so "a/b/c"
    // leaves "c".
    const std::size_t skip = path.empty() ? 0 : key.size() + 1;
    while (below.Step()) {
      const std::string rowPath = below.Text(0);
      const NodePath names = SplitEncoded(std::string_view(rowPath).substr(skip));
      Json* cur = &result;
      for (const std::string& name : names) {
        // An entry just made by the [] below is null, so it becomes an object before the next name
        // goes in.
        if (!cur->is_object()) *cur = Json::object();
        cur = &(*cur)[name];
      }
      NodePath full = path;
      full.insert(full.end(), names.begin(), names.end());
      *cur = ParseStored(below.Text(1), full);
      any = true;
    }
    if (!any) return std::nullopt;
    return engine::DumpCompact(result);
  }

 private:
  class Statement {
   public:
    Statement(sqlite3* db, const char* sql, const fs::path& file) : db_(db), file_(file) {
      if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail("prepare");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as key + "/" may be
    // passed.
    void Bind(int index, const std::string& value) {
      if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
          SQLITE_OK)
        Fail("bind");
    }
    // True while a row is there.
    bool Step() {
      const int rc = sqlite3_step(stmt_);
      if (rc == SQLITE_ROW) return true;
      if (rc == SQLITE_DONE) return false;
      Fail("step");
    }
    std::string Text(int column) const {
      // The text is fetched before its byte count, as SQLite advises, since fetching may convert
      // the value. Using the count keeps any zero bytes inside the text.
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
      return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

   private:
    [[noreturn]] void Fail(const char* what) const {
      throw std::runtime_error("Cloud database \"" + file_.string() + "\": " + what + " failed: " +
                               sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    // A reference to the store's own path, used for error messages. Statements are locals of store
    // methods and so never outlive it.
    const fs::path& file_;
    sqlite3_stmt* stmt_ = nullptr;
  };

  // Called with the mutex held at the start of each Set and Get. A failure leaves db_ null, so the
  // next call tries again from the start.
  void Open() {
    if (db_) return;
    // Names, e-mails and progress: owner-only before SQLite creates it (its journals follow).
    if (std::string notMade; !engine::MakePrivateFile(file_, &notMade))
      throw std::runtime_error("Cannot open the cloud database: " + notMade);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file_.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      // SQLite may hand back a handle even when opening fails. The message is copied first because
      // it belongs to that handle, which must still be closed.
      std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close_v2(db);
      throw std::runtime_error("Cannot open the cloud database \"" + file_.string() + "\": " + why);
    }
    db_ = db;
    // Waits up to two seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 2000);
    try {
      Exec(kCreateTable);
    } catch (...) {
      // Without its table the connection is of no use. Keeping it would make later calls skip the
      // table creation.
      sqlite3_close_v2(db_);
      db_ = nullptr;
      throw;
    }
  }

  void Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      std::string why = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      throw std::runtime_error("Cloud database \"" + file_.string() + "\": " + why);
    }
  }

  std::optional<std::string> SelectExact(const std::string& key) {
    Statement s(db_, kSelectExact, file_);
    s.Bind(1, key);
    if (!s.Step()) return std::nullopt;
    return s.Text(0);
  }

  Json ParseStored(const std::string& text, const NodePath& at) const {
    std::string error;
    auto j = engine::ParseJson(text, &error);
    if (!j)
      throw std::runtime_error("Cloud database \"" + file_.string() + "\": the value stored at " + Describe(at) +
                               " is not JSON: " + error);
    return std::move(*j);
  }

  // No stored path is ever above another: a write into a value set higher up changes that value,
  // and a write replaces every value below it.
  void SetLocked(const NodePath& path, const Json& value, const std::string& text) {
    // Stops short of the path itself, whose own row is simply replaced further down. For the root
    // the loop does not run.
    for (std::size_t depth = 0; depth < path.size(); ++depth) {
      const NodePath above(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(depth));
      const std::string aboveKey = EncodePath(above);
      auto stored = SelectExact(aboveKey);
      if (!stored) continue;
      Json whole = ParseStored(*stored, above);
      if (value.is_null()) {
        Json* cur = &whole;
        // Walks to the parent of the node to remove and creates nothing on the way. If a name is
        // missing or a non-object is in the way, there is nothing to erase.
        for (std::size_t i = depth; cur && i + 1 < path.size(); ++i) {
          auto it = cur->is_object() ? cur->find(path[i]) : cur->end();
          cur = (cur->is_object() && it != cur->end()) ? &*it : nullptr;
        }
        if (cur && cur->is_object()) cur->erase(path.back());
      } else {
        Json* cur = &whole;
        for (std::size_t i = depth; i < path.size(); ++i) {
          // A plain value in the way gives place to an object: with 5 stored at "a", writing 1 to
          // a/b leaves {"b":1} at "a".
          if (!cur->is_object()) *cur = Json::object();
          cur = &(*cur)[path[i]];
        }
        *cur = value;
      }
      // A row with nothing left in it is deleted, so a later Get finds no value rather than an
      // empty object.
      if (whole.is_null() || (whole.is_object() && whole.empty())) {
        Statement del(db_, kDeleteExact, file_);
        del.Bind(1, aboveKey);
        del.Step();
      } else {
        Statement up(db_, kUpsert, file_);
        up.Bind(1, aboveKey);
        up.Bind(2, engine::DumpCompact(whole));
        up.Step();
      }
      return;
    }

    // No row above holds this node. The old rows at and below it go first, as a row left below
    // would break the rule that no stored path is above another.
    const std::string key = EncodePath(path);
    if (path.empty()) {
      Statement del(db_, kDeleteAll, file_);
      del.Step();
    } else {
      Statement del(db_, kDeleteSubtree, file_);
      del.Bind(1, key);
      del.Bind(2, key + "/");
      del.Bind(3, key + "0");
      del.Step();
    }
    // Setting null means removal, which the delete above has already done.
    if (value.is_null()) return;
    Statement ins(db_, kUpsert, file_);
    ins.Bind(1, key);
    ins.Bind(2, text);
    ins.Step();
  }

  fs::path file_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

// Touches no file: the store opens the database when the first queued job needs it.
LocalCloudDatabase::LocalCloudDatabase(fs::path file)
    : file_(std::move(file)), store_(std::make_shared<Store>(file_)) {}

LocalCloudDatabase::~LocalCloudDatabase() = default;

fs::path LocalCloudDatabase::DefaultFile() { return engine::Paths::DataDir() / "cloud.sqlite3"; }

// The root gives the empty string, and {"a/b", "c"} gives "a%2Fb/c".
std::string LocalCloudDatabase::EncodePath(const NodePath& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i) out += '/';
    out += EncodeName(path[i]);
  }
  return out;
}

namespace {
// An empty name would make keys ambiguous: a path of one empty name would encode to the same key
// as the root.
std::optional<std::string> CheckPath(const NodePath& path) {
  for (const std::string& name : path)
    if (name.empty()) return "The node path " + Describe(path) + " has an empty name.";
  return std::nullopt;
}
}  // namespace

// A bad path or text that is not JSON gives a failed task at once, and nothing is queued. The job
// holds its own share of the store, so it can still finish after this object is gone.
engine::Task<void> LocalCloudDatabase::SetRawJsonValueAsync(const NodePath& path, std::string json) {
  if (auto bad = CheckPath(path)) return engine::Task<void>::FromError(*bad);
  std::string error;
  auto value = engine::ParseJson(json, &error);
  if (!value)
    return engine::Task<void>::FromError("The value for the node " + Describe(path) + " is not JSON: " + error);
  return engine::RunInBackground<void>(
      [store = store_, path, parsed = std::move(*value), text = std::move(json)] { store->Set(path, parsed, text); });
}

engine::Task<DataSnapshot> LocalCloudDatabase::GetValueAsync(const NodePath& path) {
  if (auto bad = CheckPath(path)) return engine::Task<DataSnapshot>::FromError(*bad);
  return engine::RunInBackground<DataSnapshot>([store = store_, path] {
    // The snapshot is named after the last part of the path, or has an empty name for the root. A
    // node without a value passes on as nullopt.
    return DataSnapshot(path.empty() ? std::string() : path.back(), store->Get(path));
  });
}

namespace {
std::mutex g_defaultMutex;
std::shared_ptr<CloudDatabase> g_default;
}  // namespace

// Chosen on the first call and then kept, so a server connection that appears later does not
// change it. The mutex is held while the instance is built, so nothing called here may ask for the
// default instance again.
std::shared_ptr<CloudDatabase> CloudDatabase::DefaultInstance() {
  std::lock_guard lock(g_defaultMutex);
  if (!g_default) {
    if (auto server = GameServer::Connection())
      g_default = std::make_shared<RemoteCloudDatabase>(std::move(server), engine::Paths::DataDir() / "cloud-queue");
    else
      g_default = std::make_shared<LocalCloudDatabase>(LocalCloudDatabase::DefaultFile());
  }
  return g_default;
}

// Callers that already hold the former instance keep it. Passing null makes the next
// DefaultInstance call choose and build afresh.
void CloudDatabase::SetDefaultInstance(std::shared_ptr<CloudDatabase> db) {
  std::lock_guard lock(g_defaultMutex);
  g_default = std::move(db);
}

}  // namespace sdk
