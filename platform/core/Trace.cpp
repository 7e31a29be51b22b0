#include "platform/core/Trace.h"

#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <mutex>
#include <string>

namespace plat {

namespace {

// Seconds since boot on the clock /proc gives process start times in.
double BootSeconds() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// When this process started, in BootSeconds (field 22 of /proc/self/stat, in clock ticks).
double ProcessStartSeconds() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto nameEnd = text.rfind(')');  // the command name may hold blanks
  if (nameEnd == std::string::npos) return BootSeconds();
  std::istringstream fields(text.substr(nameEnd + 1));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  const double ticks = std::strtod(field.c_str(), nullptr);
  return ticks > 0 ? ticks / static_cast<double>(sysconf(_SC_CLK_TCK)) : BootSeconds();
}

struct TraceSink {
  TraceSink() {
    // The start-up trace: every line also goes, with the milliseconds since the process
    // started, to the file this variable names. Off unless asked for.
    if (const char* path = std::getenv(kStartupTraceVariable); path && *path) {
      startupFd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      processStart = ProcessStartSeconds();
    }
  }
  std::mutex mutex;
  int logFd = -1;
  int startupFd = -1;
  double processStart = 0;
  bool toStderr = true;
};

TraceSink& Sink() {
  static TraceSink sink;
  return sink;
}

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;  // a trace never fails its caller
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void TraceUtf8(std::string_view text) {
  std::string line(text);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  auto& sink = Sink();
  std::lock_guard lock(sink.mutex);
  if (sink.toStderr) WriteAll(STDERR_FILENO, line);
  if (sink.logFd >= 0) WriteAll(sink.logFd, line);
  if (sink.startupFd >= 0) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.1f\t", (BootSeconds() - sink.processStart) * 1000.0);
    WriteAll(sink.startupFd, stamp + line);
  }
}

void OutputDebugStringW(std::wstring_view text) { TraceUtf8(WideToUtf8(text)); }

bool SetTraceLogFile(std::wstring_view path) {
  int fd = -1;
  if (!path.empty()) {
    fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
  }
  auto& sink = Sink();
  std::lock_guard lock(sink.mutex);
  if (sink.logFd >= 0) ::close(sink.logFd);
  sink.logFd = fd;
  return true;
}

void SetTraceToStderr(bool enabled) {
  auto& sink = Sink();
  std::lock_guard lock(sink.mutex);
  sink.toStderr = enabled;
}

}  // namespace plat
