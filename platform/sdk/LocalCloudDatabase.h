#pragma once
// The cloud database kept on this machine: one SQLite file ("cloud.sqlite3" in the data folder by
// default) with a table of node path → raw JSON. The work runs on the background thread, in the
// order it was asked for, so a read sees every write asked for before it.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdk/CloudDatabase.h"

namespace sdk {

class LocalCloudDatabase final : public CloudDatabase {
 public:
  // The database file; its folder is made when needed. Make it with std::make_shared.
  explicit LocalCloudDatabase(std::filesystem::path file);
  ~LocalCloudDatabase() override;

  engine::Task<void> SetRawJsonValueAsync(const NodePath& path, std::string json) override;
  engine::Task<DataSnapshot> GetValueAsync(const NodePath& path) override;

  const std::filesystem::path& file() const { return file_; }
  // engine::Paths::DataDir() / "cloud.sqlite3".
  static std::filesystem::path DefaultFile();

  // How a node path is kept in the table: each name with '%' and '/' escaped, joined by '/'.
  static std::string EncodePath(const NodePath& path);

  class Store;

 private:
  std::filesystem::path file_;
  std::shared_ptr<Store> store_;  // shared with the queued work, which may outlive this object
};

}  // namespace sdk
