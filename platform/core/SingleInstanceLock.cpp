/*
 * Keeps a per-user lock file and an flock on it, which marks the first running instance.
 * TryAcquire builds the path, opens the file and keeps the descriptor in fd_ only once the lock is
 * taken, so an open fd_ means the lock is held until the destructor closes it.
 */
#include "platform/core/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace plat {

namespace {

// The user's private runtime folder, made when it is missing. A /tmp folder
// that is not ours or not private (another user's trap) is refused.
std::string LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info {};
  // A relative path or one that is not a folder also falls through to /tmp.
  if (runtime && *runtime == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
    return runtime;
  const std::string folder = "/tmp/tolvane-" + std::to_string(::getuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // lstat does not follow a symbolic link of that name; a mode such as 0755 leaves 0055 here and
  // is refused.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 0077) != 0)
    return {};
  return folder;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(std::string name) : name_(std::move(name)) {
  for (auto& c : name_)
    if (c == '/') c = '_';
}

SingleInstanceLock::~SingleInstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string SingleInstanceLock::LockFilePath() const {
  const std::string folder = LockFolder();
  return folder.empty() ? std::string() : folder + "/" + name_ + ".lock";
}

InstanceLockResult SingleInstanceLock::TryAcquire() {
  if (fd_ >= 0) return InstanceLockResult::Acquired;
  const std::string path = LockFilePath();
  if (path.empty()) return InstanceLockResult::Unavailable;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return InstanceLockResult::Unavailable;
  // The lock belongs to this open of the file, so a second object in the same process is refused
  // too.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may change errno.
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? InstanceLockResult::HeldByAnother
                                : InstanceLockResult::Unavailable;
  }
  fd_ = fd;
  return InstanceLockResult::Acquired;
}

}  // namespace plat
