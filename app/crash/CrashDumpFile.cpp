/*
 * Claims a free dump name by creating its file, then writes through the descriptor held until
 * destruction; a failed claim leaves it at -1.
 */
#include "app/crash/CrashDumpFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/FileBytes.h"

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
    // O_EXCL makes check and creation one step, so two processes cannot get the same file.
    const int fd = open((base + ".dmp").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      base_ = base;
      fd_ = fd;
      return;
    }
    // Another suffix helps only against a taken name.
    if (errno != EEXIST) return;
  }
}

NewDumpFile::~NewDumpFile() {
  if (fd_ >= 0) close(fd_);
}

bool NewDumpFile::Write(const std::string& text) {
  return fd_ >= 0 && plat::WriteAll(fd_, text.data(), text.size());
}
