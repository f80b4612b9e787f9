// The store for more than one server process: PostgreSQL through libpq, one connection per
// request thread, statements sent with their values apart (PQexecParams).
#include <libpq-fe.h>

#include <unordered_map>

#include "server/Db.h"
#include "server/Schema.h"

namespace server {
namespace {

// One session with its cache of prepared statements. Neither is locked here, and libpq allows a
// connection one thread at a time, so two threads must not share an object.
class PgConnection final : public Connection {
 public:
  explicit PgConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) {
      // The message may repeat the connection string's host and user, never its password.
      const std::string why = PQerrorMessage(conn_);
      // A constructor that throws gets no destructor call, so the connection is released here,
      // after its message has been copied out.
      PQfinish(conn_);
      conn_ = nullptr;
      throw DbError("PostgreSQL cannot be reached: " + why);
    }
  }
  ~PgConnection() override { PQfinish(conn_); }

  Rows Run(const std::string& sql, const std::vector<Value>& params) override {
    // Holds the digits of integer parameters until the statement has run. It is sized up front
    // because values points into its strings, which growth could move.
    std::vector<std::string> text(params.size());
    // A parameter that is neither integer nor string keeps its null pointer, which libpq sends as
    // SQL NULL.
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (auto* n = std::get_if<std::int64_t>(&params[i])) {
        text[i] = std::to_string(*n);
        values[i] = text[i].c_str();
      } else if (auto* s = std::get_if<std::string>(&params[i])) {
        values[i] = s->c_str();
      }
    }
    // Each statement is prepared once a connection (parsed and planned once), then executed by name.
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
      // Entries are never removed, so the size gives a fresh name each time: q0, q1, q2. A failed
      // prepare adds no entry.
      const std::string name = "q" + std::to_string(prepared_.size());
      PGresult* p = PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(params.size()), nullptr);
      const bool ok = PQresultStatus(p) == PGRES_COMMAND_OK;
      // Copied before PQclear, which frees the message.
      const std::string why = ok ? "" : PQresultErrorMessage(p);
      PQclear(p);
      if (!ok) throw DbError("PostgreSQL: " + why);
      it = prepared_.emplace(sql, name).first;
    }
    PGresult* r = PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(params.size()), values.data(), nullptr,
                                 nullptr, 0);
    // Frees the result on every way out, including the throw below and one from building the rows.
    struct Clear {
      PGresult* r;
      ~Clear() { PQclear(r); }
    } clear{r};
    const auto status = PQresultStatus(r);
    // A null result, as when memory runs out, reads as a fatal error and is thrown here too.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
      // SQLSTATE 23505 is PostgreSQL's unique violation; the flag lets a caller tell a duplicate
      // key from other failures.
      const bool conflict = state && std::string(state) == "23505";
      throw DbError(std::string("PostgreSQL: ") + PQresultErrorMessage(r), conflict);
    }
    Rows out;
    const int n = PQntuples(r), columns = PQnfields(r);
    out.rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      auto& row = out.rows.emplace_back();
      for (int c = 0; c < columns; ++c) {
        // PQgetvalue gives an empty string for NULL too, so only this test keeps the two apart.
        // Other values arrive as text, a 42 as "42".
        if (PQgetisnull(r, i, c))
          row.emplace_back(std::nullopt);
        else
          row.emplace_back(std::string(PQgetvalue(r, i, c), static_cast<std::size_t>(PQgetlength(r, i, c))));
      }
    }
    const char* affected = PQcmdTuples(r);
    // The count is empty for statements such as BEGIN, which stoll would throw on; an UPDATE of
    // three rows gives "3".
    out.affected = affected && *affected ? std::stoll(affected) : 0;
    return out;
  }
  void Begin() override { Run("BEGIN", {}); }
  void Commit() override { Run("COMMIT", {}); }
  void Rollback() override { Run("ROLLBACK", {}); }
  // Reads libpq's own state without asking the server, so a lost connection shows only after a
  // call has failed on it.
  bool Healthy() const override { return PQstatus(conn_) == CONNECTION_OK; }

 private:
  PGconn* conn_;
  std::unordered_map<std::string, std::string> prepared_;  // statement text → its name
};

class PgDatabase final : public Database {
 public:
  explicit PgDatabase(std::string url) : url_(std::move(url)) {}
  std::string Kind() const override { return "postgresql"; }

 protected:
  std::unique_ptr<Connection> Open() override { return std::make_unique<PgConnection>(url_); }
  // Fills the shared schema with PostgreSQL's 64-bit integer type and its self-numbering key.
  std::vector<std::string> Migrations() const override { return SchemaSteps("BIGINT", "BIGSERIAL PRIMARY KEY"); }

 private:
  std::string url_;
};

}  // namespace

// Only stores the URL; a server that cannot be reached shows as a DbError when Open makes a
// connection.
std::unique_ptr<Database> OpenPostgres(const std::string& url) { return std::make_unique<PgDatabase>(url); }

}  // namespace server
