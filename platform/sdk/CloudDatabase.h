#pragma once
// The cloud database as the game sees it: a tree of named nodes, each holding JSON. Two operations
// on a node: replace its value with a raw JSON text, and read it once. Both are asynchronous; their
// tasks' continuations run on the main thread (ContinueWithOnMainThread).
//
// A child name is one node name, never a path: "a/b" names a single child, so a name that comes
// from outside (a user id) cannot reach any other node.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Task.h"

namespace sdk {

// The names from the root down to a node; empty for the root.
using NodePath = std::vector<std::string>;

// What a read found at a node.
class DataSnapshot {
 public:
  DataSnapshot() = default;  // an absent value
  DataSnapshot(std::string key, std::optional<std::string> rawJson)
      : key_(std::move(key)), rawJson_(std::move(rawJson)) {}

  // The node's name ("" for the root).
  const std::string& key() const { return key_; }
  // False when the node holds no value.
  bool exists() const { return rawJson_.has_value(); }
  // The value as compact JSON text; "" when absent.
  std::string GetRawJsonValue() const { return rawJson_.value_or(std::string()); }

  bool operator==(const DataSnapshot&) const = default;

 private:
  std::string key_;
  std::optional<std::string> rawJson_;
};

class DatabaseReference;

// Owned through std::shared_ptr (references keep their database alive).
class CloudDatabase : public std::enable_shared_from_this<CloudDatabase> {
 public:
  virtual ~CloudDatabase() = default;

  // Replaces the node's value (and everything under it) with `json`. The JSON "null" removes the
  // node. Text that is not JSON, or an empty name in the path, faults the task and changes nothing.
  virtual engine::Task<void> SetRawJsonValueAsync(const NodePath& path, std::string json) = 0;
  // Reads the node's value once: the value set there, the part of a value set higher up, or the
  // object made of the values set below it.
  virtual engine::Task<DataSnapshot> GetValueAsync(const NodePath& path) = 0;

  DatabaseReference RootReference();

  // The database the game uses. Unless one was set, the local database in the data folder
  // (LocalCloudDatabase), made on first use.
  static std::shared_ptr<CloudDatabase> DefaultInstance();
  // Replaces the default (a remote back-end, or a test's own); nullptr goes back to the local one,
  // made again on next use in the data folder of that moment.
  static void SetDefaultInstance(std::shared_ptr<CloudDatabase> db);
};

// A node of a database; cheap to copy.
class DatabaseReference {
 public:
  DatabaseReference() = default;
  DatabaseReference(std::shared_ptr<CloudDatabase> db, NodePath path)
      : db_(std::move(db)), path_(std::move(path)) {}

  DatabaseReference Child(std::string name) const {
    NodePath p = path_;
    p.push_back(std::move(name));
    return DatabaseReference(db_, std::move(p));
  }
  const NodePath& path() const { return path_; }
  // The node's name ("" for the root).
  std::string Key() const { return path_.empty() ? std::string() : path_.back(); }

  engine::Task<void> SetRawJsonValueAsync(std::string json) const {
    if (!db_) return engine::Task<void>::FromError("The reference belongs to no database.");
    return db_->SetRawJsonValueAsync(path_, std::move(json));
  }
  engine::Task<DataSnapshot> GetValueAsync() const {
    if (!db_) return engine::Task<DataSnapshot>::FromError("The reference belongs to no database.");
    return db_->GetValueAsync(path_);
  }

 private:
  std::shared_ptr<CloudDatabase> db_;
  NodePath path_;
};

inline DatabaseReference CloudDatabase::RootReference() { return DatabaseReference(shared_from_this(), {}); }

}  // namespace sdk
