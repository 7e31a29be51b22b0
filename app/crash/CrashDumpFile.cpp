#include "app/crash/CrashDumpFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
// More dumps in one second than this means something else is wrong.
constexpr int kMaxAttempts = 100;
}  // namespace

NewDumpFile::NewDumpFile(const std::string& folder, const std::string& stem) {
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::string base =
        folder + "/" + stem + (attempt > 1 ? "-" + std::to_string(attempt) : std::string());
    struct stat st {};
    if (lstat((base + ".bmp").c_str(), &st) == 0) continue;
    const int fd = open((base + ".dmp").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      base_ = base;
      fd_ = fd;
      return;
    }
    if (errno != EEXIST) return;
  }
}

NewDumpFile::~NewDumpFile() {
  if (fd_ >= 0) close(fd_);
}

bool NewDumpFile::Write(const std::string& text) {
  const char* at = text.data();
  size_t left = text.size();
  while (fd_ >= 0 && left > 0) {
    const ssize_t n = write(fd_, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    left -= static_cast<size_t>(n);
  }
  return fd_ >= 0;
}
