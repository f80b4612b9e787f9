#include "platform/engine/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/engine/Paths.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::atomic<long long> g_failAfter{-1};
std::atomic<unsigned> g_tempCounter{0};
std::atomic<bool> g_everyWriteRebuildable{false};

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string Errno() { return std::strerror(errno); }

// Writes everything, retrying short writes and interruptions.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// So the rename itself survives a power cut. Some file systems refuse this; the data is already
// safe by then, so a failure here is not reported.
void SyncFolder(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Whether `path` is already the owner's own regular file holding exactly `contents`: then a save
// changes nothing (the game saves its record on quit and again as the scene goes) and costs no
// temporary file and no flushes.
bool AlreadyHolds(const fs::path& path, std::string_view contents) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 ||
      static_cast<std::size_t>(st.st_size) != contents.size())
    return false;
  const std::optional<std::string> bytes = ReadFile(path);
  return bytes && *bytes == contents;
}
}  // namespace

std::optional<std::string> ReadFile(const fs::path& path) {
  // One sized read: a font or a picture is hundreds of kilobytes, and a stream copied through a
  // string stream grows and copies it several times. Not blocking: a pipe is refused, not waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)), '\0');
  std::size_t got = 0;
  char more[4096];  // past the size known (a file still growing, or one without a size)
  for (;;) {
    const bool inPlace = got < bytes.size();
    const ssize_t n = inPlace ? ::read(fd, bytes.data() + got, bytes.size() - got) : ::read(fd, more, sizeof more);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    if (!inPlace) bytes.append(more, static_cast<std::size_t>(n));
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

std::string AtomicTempPrefix(const fs::path& path) { return path.filename().string() + ".tmp-"; }

void SetEveryWriteRebuildable(bool rebuildable) { g_everyWriteRebuildable = rebuildable; }

bool WriteFileAtomic(const fs::path& path, std::string_view contents, std::string* error, Durability durability) {
  const bool flush = durability == Durability::Flushed && !g_everyWriteRebuildable.load();
  if (path.filename().empty()) {
    SetError(error, "cannot write \"" + path.string() + "\": not a file name");
    return false;
  }
  const fs::path dir = path.parent_path();
  if (!dir.empty() && !Paths::MakeDataDir(dir, error)) return false;
  if (g_failAfter.load() < 0 && AlreadyHolds(path, contents)) return true;

  const fs::path temp = dir / (AtomicTempPrefix(path) + std::to_string(::getpid()) + "-" +
                               std::to_string(g_tempCounter.fetch_add(1)));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetError(error, "cannot create \"" + temp.string() + "\": " + Errno());
    return false;
  }

  const long long failAfter = g_failAfter.exchange(-1);
  if (failAfter >= 0) {
    // A simulated crash: part of the data reached the temporary file, nothing else happened.
    WriteAll(fd, contents.data(), std::min<std::size_t>(contents.size(), std::size_t(failAfter)));
    ::close(fd);
    SetError(error, "cannot write \"" + temp.string() + "\": simulated failure");
    return false;
  }

  bool ok = WriteAll(fd, contents.data(), contents.size());
  std::string why = ok ? "" : "cannot write \"" + temp.string() + "\": " + Errno();
  if (ok && flush && ::fsync(fd) != 0) {
    ok = false;
    why = "cannot flush \"" + temp.string() + "\": " + Errno();
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = "cannot close \"" + temp.string() + "\": " + Errno();
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = "cannot replace \"" + path.string() + "\": " + Errno();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    SetError(error, std::move(why));
    return false;
  }
  if (flush) SyncFolder(dir);
  return true;
}

int RemoveStaleTemporaries(const fs::path& path, bool ownToo) {
  const std::string prefix = AtomicTempPrefix(path);
  const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // "<prefix><pid>-<n>": a write of another live process (another copy of the game) is left alone.
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (pid > 0 && pid == ::getpid() && !ownToo) continue;
    if (pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
    std::error_code rm;
    if (fs::remove(it->path(), rm)) ++removed;
  }
  return removed;
}

namespace {
// Opens `path` for writing (created 0600, its folder 0700, never through a link); -1 with *error.
int OpenPrivate(const fs::path& path, int flags, std::string* error) {
  if (path.has_parent_path() && !Paths::MakeDataDir(path.parent_path(), error)) return -1;
  const int fd = ::open(path.c_str(), flags | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetError(error, "cannot open \"" + path.string() + "\": " + Errno());
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && (st.st_mode & 077)) (void)::fchmod(fd, st.st_mode & 0700);
  return fd;
}
}  // namespace

bool AppendToFile(const fs::path& path, std::string_view bytes, std::string* error) {
  const int fd = OpenPrivate(path, O_WRONLY | O_APPEND, error);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes.data(), bytes.size());
  if (!written) SetError(error, "cannot write \"" + path.string() + "\": " + Errno());
  ::close(fd);
  return written;
}

bool MakePrivateFile(const fs::path& path, std::string* error) {
  const int fd = OpenPrivate(path, O_RDONLY, error);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool MoveAside(const fs::path& file, fs::path* movedTo, std::string* why) {
  std::error_code ec;
  for (int i = 0; i < 1000; ++i) {
    fs::path target = file;
    target += i == 0 ? ".corrupt" : ".corrupt." + std::to_string(i);
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    fs::rename(file, target, ec);
    if (ec) {
      SetError(why, ec.message());
      return false;
    }
    if (movedTo) *movedTo = target;
    return true;
  }
  SetError(why, "too many earlier corrupt copies");
  return false;
}

void FailNextAtomicWriteForTesting(std::size_t bytes) { g_failAfter = static_cast<long long>(bytes); }

}  // namespace engine
