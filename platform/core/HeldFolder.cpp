#include "platform/core/HeldFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

namespace {

constexpr std::string_view kUniquePart = "XXXXXX";

/// The folder opened for its lock (not inherited by started programs); -1 on failure.
int OpenFolder(const fs::path& folder) {
  return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool Lock(int fd, int operation) {
  while (::flock(fd, operation) != 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace

HeldFolder::HeldFolder(const fs::path& parent, std::string_view prefix) {
  // A sweeper may take a folder between its making and its locking: it is then gone (or
  // going), and another one is made.
  for (int attempt = 0; attempt < 3 && path_.empty(); ++attempt) {
    std::string pattern = (parent / (std::string(prefix) + std::string(kUniquePart))).string();
    if (!::mkdtemp(pattern.data())) return;
    const int fd = OpenFolder(pattern);
    if (fd < 0) continue;
    if (!Lock(fd, LOCK_EX)) {
      ::close(fd);  // no flock here: the folder is kept unheld
      path_ = pattern;
      return;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_nlink == 0) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    path_ = pattern;
  }
}

HeldFolder::~HeldFolder() {
  if (!path_.empty()) {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  if (fd_ >= 0) ::close(fd_);
}

int RemoveAbandonedFolders(const fs::path& parent, std::string_view prefix) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kUniquePart.size() || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    struct stat status {};
    if (::lstat(it->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
    // Held while it goes, so that an owner just locking it sees it gone.
    const FolderLock lock(it->path(), FolderLock::Kind::ExclusiveIfFree);
    if (!lock.Held()) continue;
    std::error_code removeError;
    fs::remove_all(it->path(), removeError);
    if (!removeError) ++removed;
  }
  return removed;
}

FolderLock::FolderLock(const fs::path& folder, Kind kind) {
  const int fd = OpenFolder(folder);
  if (fd < 0) return;
  if (Lock(fd, kind == Kind::Shared ? LOCK_SH : LOCK_EX | LOCK_NB))
    fd_ = fd;
  else
    ::close(fd);
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace plat
