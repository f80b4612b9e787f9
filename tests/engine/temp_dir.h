/*
 * Builds a folder name from the process id and a counter, so parallel test processes and several
 * instances in one process do not collide.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "platform/engine/Files.h"

namespace quince::test {

class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("quince-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an earlier run that crashed could carry the same
    // name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error-code form does not throw on a file system error, which in a destructor would end
    // the program.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Writes a file (folders included) for a test's starting state.
  void Put(const std::string& name, const std::string& contents) const {
    // A failed ASSERT returns from Put only; the calling test goes on.
    ASSERT_TRUE(engine::WriteFileAtomic(path_ / name, contents));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace quince::test
