/*
 * Starts a server with fork and exec, tracks it by pid and ends it within a time limit, with
 * helpers to find a program, pick a port and probe it. A positive pid_ means a child not yet
 * reaped. Running() does the reaping and records the exit status, and both Stop and WaitForExit
 * poll through it, so the state changes in few places.
 */
#include "support/ServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

bool ServerProcess::Start(const std::vector<std::string>& argv,
                          const std::filesystem::path& logFile,
                          const std::filesystem::path& workingDirectory) {
  // The argument array and path strings are built before fork, as the child of a threaded process
  // may only make async-signal-safe calls, which excludes allocation.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::string log = logFile.string();
  const std::string folder = workingDirectory.string();
  // The child reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t parent = getpid();
  exitStatus_ = -1;
  pid_ = fork();
  if (pid_ == 0) {
    // Its own process group: smbd signals its whole group when it stops, and Stop ends the
    // group. A test that dies (an abort, a crash, a kill by ctest) takes its server along.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int error = 0;
    // If the parent died before prctl took effect, no death signal would come; a changed parent
    // pid reveals that case.
    if (getppid() != parent) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 ||
        (!folder.empty() && chdir(folder.c_str()) != 0)) {
      error = errno;
    } else {
      // The descriptors are marked close-on-exec, not closed, so the report pipe still works if
      // execv fails while the server inherits nothing beyond 0 to 2.
      close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
      execv(args[0], args.data());
      error = errno;
    }
    (void)!write(report[1], &error, sizeof error);
    _exit(127);
  }
  // The parent's copy of the write end must go first, or the read below would never reach end of
  // file after a successful exec.
  close(report[1]);
  if (pid_ < 0) {
    close(report[0]);
    return false;
  }
  int error = 0;
  ssize_t n;
  while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  // Zero bytes mean that exec closed the pipe; any bytes are the child's errno, and that child is
  // reaped here so no zombie remains.
  if (n > 0) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return false;
  }
  return true;
}

bool ServerProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    // A process ended by a signal has no exit status and is recorded as -1. Clearing pid_ next
    // keeps a later Stop from signalling a reused pid.
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return false;
  }
  return true;
}

void ServerProcess::Stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Running() may reap the child during the wait and set pid_ to -1; the second test then avoids
  // kill(-pid_), which would address process 1.
  if (!WaitUntil([this] { return !Running(); }, grace) && pid_ > 0) {
    // The whole group: smbd's per-connection children too.
    if (kill(-pid_, SIGKILL) != 0) kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

int ServerProcess::WaitForExit(std::chrono::milliseconds limit) {
  if (!WaitUntil([this] { return !Running(); }, limit)) {
    // With no grace Stop still sends SIGTERM and polls once, then goes straight to SIGKILL.
    Stop(std::chrono::milliseconds(0));
    return -1;
  }
  return exitStatus_;
}

int FindFreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the kernel choose a free port, which getsockname reads back. Closing the socket
  // releases it, so another process could take it before the server binds.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

bool LoopbackPortAccepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

std::filesystem::path FindSystemProgram(const std::string& name) {
  for (const char* folder :
       {"/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/local/sbin", "/usr/local/bin"}) {
    const auto candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}
