/*
 * Opens the first library in a list that the dynamic loader accepts and looks up functions in it,
 * keeping the loader's messages as the error text.
 */
#include "platform/engine/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> fileNames) {
  std::string tried;
  for (const char* name : fileNames) {
    if ((handle_ = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))) return;
    // Collected in a local, so earlier names that failed leave no error once a later one opens.
    if (const char* why = ::dlerror()) tried += std::string(tried.empty() ? "" : "; ") + why;
  }
  error_ = tried.empty() ? "no library named" : tried;
}

void* SharedLibrary::Symbol(std::string_view name) {
  if (!handle_) return nullptr;
  const std::string symbol(name);
  ::dlerror();
  void* address = ::dlsym(handle_, symbol.c_str());
  if (!address) {
    const char* why = ::dlerror();
    if (error_.empty()) error_ = why ? why : symbol + " not found";
  }
  return address;
}

}  // namespace engine
