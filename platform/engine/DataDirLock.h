#pragma once
// One copy of the game per data folder: two copies each keep the record in memory and write it
// whole, so the one that quits last would undo the other's progress. The lock is an flock on a
// file in the folder, held while the process lives (the system lets go of it when it exits or is
// killed, so a crash leaves nothing to clean up).
#include <filesystem>
#include <string>

namespace engine {

class DataDirLock {
 public:
  DataDirLock() = default;
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  // False, with *error naming the folder and the process that holds it, when another copy runs.
  bool Acquire(const std::filesystem::path& dir, std::string* error);
  void Release();

  static std::filesystem::path LockFile(const std::filesystem::path& dir) { return dir / "running.lock"; }

 private:
  int fd_ = -1;
};

}  // namespace engine
