#pragma once
// A fresh temporary folder of the benchmark's own (mkdtemp), removed at the end: two benchmarks
// run at once never share one.
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace bench {

class FreshFolder {
 public:
  explicit FreshFolder(const std::string& prefix = "quince-bench") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder: " + std::string(std::strerror(errno)));
    path_ = pattern;
  }
  ~FreshFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  FreshFolder(const FreshFolder&) = delete;
  FreshFolder& operator=(const FreshFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace bench
