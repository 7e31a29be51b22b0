#pragma once
// A server program started by a test: argument vector, output to a log file, bounded stop.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  /// Starts argv[0] (a path) with stdout and stderr appended to logFile, in workingDirectory
  /// when one is given; false when it could not be started. The server gets SIGTERM when the
  /// starting thread ends, so a test that dies (abort, crash, killed at its time limit)
  /// leaves no server behind.
  bool Start(const std::vector<std::string>& argv, const std::filesystem::path& logFile,
             const std::filesystem::path& workingDirectory = {});
  /// True while the process has not ended.
  bool Running();
  /// SIGTERM, wait up to `grace`, then SIGKILL; waits for the end.
  void Stop(std::chrono::milliseconds grace = std::chrono::seconds(20));
  /// Waits up to `limit` for the end; the exit status, or -1 (then the process is killed).
  int WaitForExit(std::chrono::milliseconds limit);
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int exitStatus_ = -1;
};

/// A TCP port on 127.0.0.1 that was free a moment ago.
int FindFreeLoopbackPort();
/// True when a TCP connection to 127.0.0.1:port succeeds.
bool LoopbackPortAccepts(int port);
/// Polls `ready` every 100 ms until it is true or `limit` has passed.
template <typename Ready>
bool WaitUntil(Ready ready, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    struct timespec pause {
      0, 100'000'000
    };
    nanosleep(&pause, nullptr);
  }
  return ready();
}
/// The full path of a program in the usual system folders (also sbin); empty when absent.
std::filesystem::path FindSystemProgram(const std::string& name);
