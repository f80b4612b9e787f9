/*
 * Takes an exclusive, non-blocking flock on a file in the data folder and keeps its descriptor in
 * fd_, so that closing the descriptor, by Release or the destructor, ends the lock.
 */
#include "platform/engine/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DataDirLock::~DataDirLock() { Release(); }

void DataDirLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // lets go of the lock
  fd_ = -1;
}

bool DataDirLock::Acquire(const std::filesystem::path& dir, std::string* error) {
  Release();
  const std::filesystem::path file = LockFile(dir);
  // No O_TRUNC here: the file may hold the pid of the running holder, which is read below when the
  // lock is refused.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = "cannot lock the data folder \"" + dir.string() + "\": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved now because pread and close may overwrite errno.
    const int why = errno;
    char pid[32] = {};
    const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
    ::close(fd);
    if (error) {
      if (why == EWOULDBLOCK)
        *error = "the game is already running with the data folder \"" + dir.string() + "\"" +
                 (n > 0 ? " (process " + std::string(pid, std::size_t(n)) + ")" : std::string()) +
                 "; close it first, or start this one with another --data-dir";
      else
        *error = "cannot lock the data folder \"" + dir.string() + "\": " + std::strerror(why);
    }
    return false;
  }
  // Who holds it, for the message of the next copy.
  const std::string self = std::to_string(::getpid());
  // Emptied first, or 678 written over 12345 would read 67845.
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, self.data(), self.size(), 0);
  fd_ = fd;
  return true;
}

}  // namespace engine
