/*
 * Reads and writes whole files through strings of bytes. ReplaceFileContents settles the real
 * target and its mode, fills a temporary file with WriteAll and renames it into place as the last
 * step.
 */
#include "platform/core/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace plat {

namespace {

// Read from /proc because umask() can tell the value only by changing it, for all threads at once.
// A line "Umask: 0022" is parsed as octal after its six-character label; 022 is the fallback.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 022;
}

}  // namespace

bool WriteAll(int fd, const char* bytes, size_t size) {
  size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, bytes + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  // An empty file sets the fail bit of content, not of file, and so yields an empty string.
  if (file.bad()) return std::nullopt;
  return std::move(content).str();
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes, mode_t newFileMode) {
  std::string target = path;
  struct stat info {};
  // Renaming over a link would replace the link itself, so its target is resolved first; a
  // dangling link fails here.
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) return false;
    target = resolved.get();
  }
  // fchmod ignores the umask, so it is applied by hand: 0666 with umask 022 gives 0644.
  mode_t mode = newFileMode & ~CurrentUmask();
  if (::stat(target.c_str(), &info) == 0) {
    // A read-only file stays as it is, as it would for a write in place.
    if (!S_ISREG(info.st_mode) || ::access(target.c_str(), W_OK) != 0) return false;
    mode = info.st_mode & 07777;
  }
  const size_t slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // Made in the target's own folder because rename cannot cross file systems.
  std::string temp = folder + "/." + name + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size());
  // Closed even after a failed write; close itself can report a late write error.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace plat
