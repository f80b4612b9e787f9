/*
 * Pools idle connections behind a mutex for leases to take and return, parses stored integers
 * strictly, and applies outstanding schema steps in one transaction.
 */
#include "server/Db.h"

#include <charconv>

namespace server {

std::int64_t Rows::Int(std::size_t row, std::size_t col) const {
  const std::string t = Text(row, col);
  std::int64_t v = 0;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // NULL reads as "" and so throws too, as do "12x" and values beyond 64 bits.
  if (ec != std::errc() || p != t.data() + t.size()) throw DbError("a stored number is not a number: \"" + t + "\"");
  return v;
}

Database::Lease::Lease(Database& d) : db(d) {
  {
    std::lock_guard lock(db.mutex_);
    if (!db.idle_.empty()) {
      conn = std::move(db.idle_.back());
      db.idle_.pop_back();
    }
  }
  // Opened outside the lock, so a slow connect doesn't hold up other leases.
  if (!conn) conn = db.Open();
}

Database::Lease::~Lease() {
  if (!conn || !conn->Healthy()) return;
  std::lock_guard lock(db.mutex_);
  db.idle_.push_back(std::move(conn));
}

void Database::Migrate() {
  const std::vector<std::string> steps = Migrations();
  Transaction([&](Connection& c) {
    // Several processes may start at once on one PostgreSQL: the first migrates, the others wait.
    if (Kind() == "postgresql") c.Run("SELECT pg_advisory_xact_lock(7265421)");
    c.Run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    Rows v = c.Run("SELECT max(version) FROM schema_version");
    // On an empty table max() gives one NULL row, which Int would reject.
    std::int64_t done = v.rows.empty() || !v.rows[0][0] ? 0 : v.Int(0, 0);
    // With 2 recorded, i starts at 2: the third step runs and is stored as 3, so new steps may
    // only be appended.
    for (std::size_t i = static_cast<std::size_t>(done); i < steps.size(); ++i) {
      c.Run(steps[i]);
      c.Run("INSERT INTO schema_version (version) VALUES ($1)", {static_cast<std::int64_t>(i + 1)});
    }
  });
}

}  // namespace server
