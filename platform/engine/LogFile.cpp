/*
 * Appends time-stamped lines to one file through a raw descriptor and shifts it to numbered names
 * before a line would take it past its limit. The public calls share one State and lock its mutex;
 * OpenForAppend and Rotate take no lock of their own. A descriptor of -1 means closed, and Write
 * then returns at once, also after a failed reopening.
 */
#include "platform/engine/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>

namespace engine {
namespace fs = std::filesystem;
namespace {

struct State {
  std::mutex mutex;
  int fd = -1;
  fs::path file;
  std::size_t maxBytes = LogFile::kDefaultMaxBytes;
  std::size_t size = 0;
};

State& Shared() {
  static State s;
  return s;
}

// Opened for appending, never through a link, and the owner's only whatever it was before.
int OpenForAppend(const fs::path& file, std::size_t* size) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st{};
  // The mode given to open applies only to a file it creates, so an existing one is tightened
  // here, through the descriptor rather than the name.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)) {
    ::close(fd);
    // A successful fstat on something that is not a regular file sets no errno, and Open builds
    // its message from it.
    errno = EPERM;
    return -1;
  }
  *size = static_cast<std::size_t>(st.st_size);
  return fd;
}

void Rotate(State& s) {
  ::close(s.fd);
  s.fd = -1;
  std::error_code ec;
  // Oldest first: with kKept at 2, ".1" replaces ".2", then the current file becomes ".1". The
  // other order would overwrite ".1" before it moved. A missing source only sets ec, which is
  // ignored.
  for (int i = LogFile::kKept; i >= 1; --i) {
    const fs::path from = i == 1 ? s.file : fs::path(s.file.string() + "." + std::to_string(i - 1));
    fs::rename(from, s.file.string() + "." + std::to_string(i), ec);
  }
  s.fd = OpenForAppend(s.file, &s.size);
}

std::string Stamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  char full[40];
  std::snprintf(full, sizeof full, "%s.%03d", text, static_cast<int>(ms));
  return full;
}

}  // namespace

bool LogFile::Open(const fs::path& file, std::size_t maxBytes, std::string* error) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  if (s.fd >= 0) ::close(s.fd);
  s.file = file;
  s.maxBytes = maxBytes;
  s.fd = OpenForAppend(file, &s.size);
  if (s.fd < 0 && error) *error = "cannot open \"" + file.string() + "\": " + std::strerror(errno);
  return s.fd >= 0;
}

void LogFile::Close() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
}

bool LogFile::IsOpen() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return s.fd >= 0;
}

void LogFile::Write(bool error, const std::string& text) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  if (s.fd < 0) return;
  const std::string line = Stamp() + (error ? " error: " : " ") + text + "\n";
  // With a limit of 100 and 90 bytes written, a 10-byte line still fits and an 11-byte one
  // rotates. An empty file takes a line of whatever length, since rotating would gain nothing.
  if (s.size > 0 && s.size + line.size() > s.maxBytes) {
    Rotate(s);
    if (s.fd < 0) return;
  }
  if (::write(s.fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) s.size += line.size();
}

}  // namespace engine
