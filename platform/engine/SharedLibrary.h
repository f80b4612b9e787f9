#pragma once
// A system library opened when first needed instead of at start-up: the dynamic loader then spends
// nothing on it (and its own dependencies) for a run that never uses it. Functions are looked up by
// name; a library or function that is missing leaves the reason in error(). Once opened, a library
// stays loaded to the end (threads it started and exit handlers it set may still run its code).
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class SharedLibrary {
 public:
  // Tries each file name in turn (e.g. "libcurl.so.4"); ok() tells whether one opened.
  explicit SharedLibrary(std::initializer_list<const char*> fileNames);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool ok() const { return handle_ != nullptr && error_.empty(); }
  const std::string& error() const { return error_; }

  // Null (and error() set) when the library is not open or has no such function.
  template <typename Fn>
  Fn* Function(std::string_view name) {
    return reinterpret_cast<Fn*>(Symbol(name));
  }

 private:
  void* Symbol(std::string_view name);
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace engine
