#include "platform/core/Trace.h"

#include "platform/core/TextCodec.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace plat {

namespace {

struct TraceSink {
  std::mutex mutex;
  int logFd = -1;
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
}

void OutputDebugStringW(std::wstring_view text) { TraceUtf8(WideToUtf8(text)); }

bool SetTraceLogFile(std::wstring_view path) {
  int fd = -1;
  if (!path.empty()) {
    fd = ::open(WideToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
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
