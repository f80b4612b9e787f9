/*
 * Holds the resource root and the data folder, each worked out at first use and replaceable later,
 * and creates folders for the player's data. FallbackDataDir tries the account's home first and a
 * per-user name in the temporary folder second. It only returns a path: DataDir changes through
 * SetDataDir alone.
 */
#include "platform/engine/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace fs = std::filesystem;
namespace {
fs::path& ResourceRootRef() {
  static fs::path p = [] {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("QUINCE_RESOURCES"); env && *env) return fs::path(env);
    return fs::path(QUINCE_DEFAULT_ROOT);
  }();
  return p;
}

fs::path TempFolder() {
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : tmp;
}
fs::path PrivateTempDir(const fs::path& tmp = TempFolder()) { return tmp / ("quince-data-" + std::to_string(::getuid())); }

fs::path& DataDirRef() {
  static fs::path p = [] {
    if (const char* env = std::getenv("QUINCE_DATA_DIR"); env && *env) return fs::path(env);
    return PrivateTempDir();
  }();
  return p;
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
}  // namespace

const fs::path& Paths::ResourceRoot() { return ResourceRootRef(); }
void Paths::SetResourceRoot(fs::path p) { ResourceRootRef() = std::move(p); }
// The reference is to the one stored path, so a caller that keeps it sees later SetDataDir
// changes.
const fs::path& Paths::DataDir() { return DataDirRef(); }
void Paths::SetDataDir(fs::path p) { DataDirRef() = std::move(p); }

bool Paths::MakeDataDir(const fs::path& dir, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  // Parents come first: for "a/b/c" with only "a" present, the calls go down to "a", then make "b"
  // and "c" on the way back. The comparison with the parent ends the recursion at the root, which
  // is its own parent.
  if (dir.has_parent_path() && dir.parent_path() != dir && !MakeDataDir(dir.parent_path(), error)) return false;
  // Another process may have made the folder since the check above, so EEXIST is no failure yet;
  // the next check tells a folder from a file.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    SetError(error, "cannot create \"" + dir.string() + "\": " + std::strerror(errno));
    return false;
  }
  if (!fs::is_directory(dir, ec)) {
    SetError(error, "\"" + dir.string() + "\" is not a folder");
    return false;
  }
  return true;
}

bool Paths::MakePrivateDir(const fs::path& dir, std::string* error) {
  if (!MakeDataDir(dir, error)) return false;
  struct stat st {};
  // Only a folder of this user is changed; another owner's is used as it is. The mask removes
  // group and other bits and adds none: 0755 becomes 0700, 0500 stays.
  if (::stat(dir.c_str(), &st) == 0 && st.st_uid == ::getuid() && (st.st_mode & 077) != 0 &&
      ::chmod(dir.c_str(), st.st_mode & 0700) != 0) {
    SetError(error, "cannot make \"" + dir.string() + "\" private: " + std::strerror(errno));
    return false;
  }
  return true;
}

std::optional<fs::path> Paths::FallbackDataDir(std::string* error) {
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
    std::error_code ec;
    const fs::path home = pw->pw_dir;
    // "/" or "/nonexistent" of a system account is no home to write into.
    if (home != "/" && fs::is_directory(home, ec) && ::access(home.c_str(), W_OK) == 0) {
      const fs::path dir = home / ".local" / "share" / "Quince" / "quince";
      // A failure here falls through to the temporary folder but leaves its text in *error, so
      // callers must go by the returned value.
      if (MakeDataDir(dir, error)) return dir;
    }
  }

  return PrivateDataDirIn(TempFolder(), error);
}

std::optional<fs::path> Paths::PrivateDataDirIn(const fs::path& tmp, std::string* error) {
  // A shared temporary folder: the name is known to everyone, so it must be a real folder of ours.
  const fs::path dir = PrivateTempDir(tmp);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    SetError(error, "cannot create \"" + dir.string() + "\": " + std::strerror(errno) + "; name one with --data-dir");
    return std::nullopt;
  }
  struct stat st{};
  // lstat describes a link itself, where stat would describe its target, so a link fails the
  // folder test. This has to precede the chmod below, which follows links.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    SetError(error, "\"" + dir.string() +
                        "\" is not a folder of this user (a link, a file or someone else's); name a data folder "
                        "with --data-dir");
    return std::nullopt;
  }
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
    SetError(error, "cannot make \"" + dir.string() + "\" private: " + std::strerror(errno));
    return std::nullopt;
  }
  return dir;
}

}  // namespace engine
