#include "platform/core/Process.h"

#include "platform/core/Paths.h"
#include "platform/core/Threads.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

extern char** environ;

namespace plat {

namespace {

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

enum class WaitEnd { Ended, TimeUp, Unwaitable };

// Waits for the child up to waitMs; Ended with the status when it ended. An unwaitable
// child (reaped elsewhere) has no status, and its id may be another process's by now.
WaitEnd WaitFor(pid_t pid, int waitMs, int& status) {
  if (waitMs == kWaitForever) {
    while (::waitpid(pid, &status, 0) < 0)
      if (errno != EINTR) return WaitEnd::Unwaitable;
    return WaitEnd::Ended;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  WaitEnd end = WaitEnd::Ended;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (done < 0 && errno != EINTR) {
      end = WaitEnd::Unwaitable;
      break;
    }
    if (left.count() <= 0) {
      end = WaitEnd::TimeUp;
      break;
    }
    if (pidFd >= 0) {
      pollfd ready{pidFd, POLLIN, 0};
      ::poll(&ready, 1, static_cast<int>(left.count()));
    } else {
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
    }
  }
  if (pidFd >= 0) ::close(pidFd);
  return end;
}

using Clock = std::chrono::steady_clock;

// Reads a pipe until its writer closes it, or until the deadline when there is one;
// false when the deadline came first.
bool ReadAll(int fd, std::string& text, const Clock::time_point* deadline) {
  char buffer[4096];
  for (;;) {
    if (deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    }
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return true;
    }
  }
}

// A pipe whose read end holds text, for a child's standard input; the write end is closed.
// The text is written before the child starts, so it must fit the pipe.
int InputPipe(const std::string& text, int& error) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    error = errno;
    return -1;
  }
  if (text.size() > static_cast<size_t>(::fcntl(ends[1], F_GETPIPE_SZ)))
    (void)::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(std::min<size_t>(text.size(), 1 << 16)));
  ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(ends[1], text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(ends[1]);
  if (written < text.size()) {
    ::close(ends[0]);
    error = E2BIG;
    return -1;
  }
  return ends[0];
}

struct SpawnAttributes {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  SpawnAttributes() {
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnAttributes() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

}  // namespace

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<decltype(left)>(1, left));
}

ProcessResult RunProcess(const std::wstring& program, const std::vector<std::wstring>& arguments,
                         const ProcessOptions& options, int waitMs) {
  ProcessResult result;
  if (program.empty()) {
    result.startError = ENOENT;
    return result;
  }
  std::vector<std::string> texts;
  texts.push_back(NativePath(program));
  for (const auto& argument : arguments) texts.push_back(NativePath(argument));
  std::vector<char*> argv;
  for (auto& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  const auto start = Clock::now();
  SpawnAttributes spawn;
  // The child starts with default signal handling and nothing blocked, whatever
  // handlers (crash handler) this process has installed.
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&spawn.attributes, &signals);
  sigfillset(&signals);
  sigdelset(&signals, SIGKILL);
  sigdelset(&signals, SIGSTOP);
  posix_spawnattr_setsigdefault(&spawn.attributes, &signals);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // A group of its own (led by the child, id = its pid), so that the programs it starts can
  // be ended with it.
  if (options.endAtTimeout) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&spawn.attributes, 0);
  }
  posix_spawnattr_setflags(&spawn.attributes, flags);
  int input = -1;
  if (options.input) {
    input = InputPipe(*options.input, result.startError);
    if (input < 0) return result;
    posix_spawn_file_actions_adddup2(&spawn.actions, input, STDIN_FILENO);
  }
  if (options.hidden) {
    if (input < 0)
      posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&spawn.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&spawn.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  int output[2] = {-1, -1};
  if (options.captureOutput) {
    if (::pipe2(output, O_CLOEXEC) != 0) {
      result.startError = errno;
      if (input >= 0) ::close(input);
      return result;
    }
    posix_spawn_file_actions_adddup2(&spawn.actions, output[1], STDOUT_FILENO);
  }
  // Like CreateProcess without handle inheritance: the child gets no descriptor
  // of ours beyond the standard three (sockets, lock files, pipes).
  posix_spawn_file_actions_addclosefrom_np(&spawn.actions, 3);
  const std::string folder = NativePath(options.workingFolder);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&spawn.actions, folder.c_str());

  pid_t pid = 0;
  const bool searchPath = texts[0].find('/') == std::string::npos;
  const int error = searchPath ? ::posix_spawnp(&pid, texts[0].c_str(), &spawn.actions,
                                                &spawn.attributes, argv.data(), environ)
                               : ::posix_spawn(&pid, texts[0].c_str(), &spawn.actions,
                                               &spawn.attributes, argv.data(), environ);
  if (options.captureOutput) ::close(output[1]);
  if (input >= 0) ::close(input);
  if (error != 0) {
    if (options.captureOutput) ::close(output[0]);
    result.startError = error;
    return result;
  }
  result.started = true;
  result.processId = pid;
  // A limited wait counts from the start, the reading of the output included.
  const auto deadline = start + std::chrono::milliseconds(std::max(waitMs, 0));
  const bool limited = waitMs > 0;
  bool outputEnded = true;
  if (options.captureOutput) {
    outputEnded = ReadAll(output[0], result.output, limited ? &deadline : nullptr);
    ::close(output[0]);
  }
  const int waitLeft = !limited ? waitMs : outputEnded ? MillisecondsLeft(deadline) : 1;
  int status = 0;
  const WaitEnd end = waitMs != 0 ? WaitFor(pid, waitLeft, status) : WaitEnd::TimeUp;
  if (end == WaitEnd::Ended) {
    result.finished = true;
    result.exitCode = ExitCodeOf(status);
  } else if (end == WaitEnd::Unwaitable) {
    // Already gone and reaped: nothing of ours is left to end or reap.
  } else if (options.endAtTimeout && waitMs > 0) {
    // Not reaped yet, so the id is still this child's and so is the group it leads; the
    // child itself too, should it have moved to another group.
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.endedAtTimeout = true;
  } else {
    std::thread([pid] {
      const ThreadSignalStack signalStack;
      int ignored = 0;
      while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  return result;
}

}  // namespace plat
