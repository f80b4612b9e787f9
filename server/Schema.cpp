#include "server/Schema.h"

namespace server {

std::vector<std::string> SchemaSteps(const std::string& I, const std::string& serialKey) {
  return {
      // 1: accounts and what signs them in.
      "CREATE TABLE accounts (uid TEXT PRIMARY KEY NOT NULL, email TEXT NOT NULL DEFAULT '', email_key TEXT,"
      " password_hash TEXT, display_name TEXT NOT NULL DEFAULT '', photo_url TEXT NOT NULL DEFAULT '',"
      " provider TEXT NOT NULL, subject TEXT, created " + I + " NOT NULL)",
      "CREATE UNIQUE INDEX accounts_email ON accounts(email_key) WHERE email_key IS NOT NULL",
      "CREATE UNIQUE INDEX accounts_identity ON accounts(provider, subject) WHERE subject IS NOT NULL",
      "CREATE TABLE refresh_tokens (token_hash TEXT PRIMARY KEY NOT NULL, uid TEXT NOT NULL, expires " + I +
          " NOT NULL)",
      "CREATE INDEX refresh_tokens_uid ON refresh_tokens(uid)",
      "CREATE TABLE reset_links (code_hash TEXT PRIMARY KEY NOT NULL, uid TEXT NOT NULL, expires " + I +
          " NOT NULL, used INTEGER NOT NULL DEFAULT 0)",
      "CREATE INDEX reset_links_uid ON reset_links(uid)",
      // Rate limits and wrong passwords: one row an event, counted over a window.
      "CREATE TABLE events (key TEXT NOT NULL, at " + I + " NOT NULL)",
      "CREATE INDEX events_key ON events(key, at)",
      "CREATE TABLE server_keys (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
      // 2: the players' records.
      "CREATE TABLE records (uid TEXT PRIMARY KEY NOT NULL, version " + I + " NOT NULL, json TEXT NOT NULL,"
      " updated " + I + " NOT NULL)",
      // 3: leaderboards, friends, the feed, pictures.
      "CREATE TABLE scores (level INTEGER NOT NULL, uid TEXT NOT NULL, score " + I + " NOT NULL, at " + I +
          " NOT NULL, PRIMARY KEY (level, uid))",
      "CREATE INDEX scores_rank ON scores(level, score DESC, at)",
      "CREATE TABLE friends (uid TEXT NOT NULL, friend_uid TEXT NOT NULL, PRIMARY KEY (uid, friend_uid))",
      "CREATE INDEX friends_back ON friends(friend_uid)",
      "CREATE TABLE posts (id " + serialKey + ", uid TEXT NOT NULL, json TEXT NOT NULL, at " + I + " NOT NULL)",
      "CREATE INDEX posts_uid ON posts(uid, id)",
      "CREATE TABLE pictures (uid TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, data TEXT NOT NULL, updated " + I +
          " NOT NULL)",
      // 4: rate limits as one counter a key and window (a submission's limit is one row written).
      "CREATE TABLE limits (key TEXT PRIMARY KEY NOT NULL, start " + I + " NOT NULL, n INTEGER NOT NULL)",
      // 5: a board's order in full, so its first hundred are read off the index with no sort.
      "CREATE INDEX scores_top ON scores(level, score DESC, at, uid)",
      "DROP INDEX scores_rank",
  };
}

}  // namespace server
