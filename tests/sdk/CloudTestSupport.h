#pragma once
// A fresh data folder per test, with the default cloud database made anew in it.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/Paths.h"
#include "platform/engine/Task.h"
#include "platform/sdk/CloudDatabase.h"
#include "support/EngineTest.h"

namespace quince::test {

class CloudTest : public EngineTest {
 protected:
  CloudTest() : savedDataDir_(engine::Paths::DataDir()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quince-cloud-XXXXXX").string();
    dataDir = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    engine::Paths::SetDataDir(dataDir);
    sdk::CloudDatabase::SetDefaultInstance(nullptr);
  }
  ~CloudTest() override {
    engine::WaitForBackgroundWork();
    sdk::CloudDatabase::SetDefaultInstance(nullptr);
    engine::WaitForBackgroundWork();
    engine::Paths::SetDataDir(savedDataDir_);
    std::error_code ec;
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
  }

  // Finishes the queued background work, then runs a frame so its continuations run.
  void Settle() {
    engine::WaitForBackgroundWork();
    StepFrames(1);
  }

  template <class T>
  typename engine::Task<T>::Value Await(const engine::Task<T>& task) {
    engine::WaitForBackgroundWork();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted()) << task.Error();
    return task.Result();
  }

  std::filesystem::path dataDir;

 private:
  std::filesystem::path savedDataDir_;
};

}  // namespace quince::test
