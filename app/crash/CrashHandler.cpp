#include "app/crash/CrashHandler.h"

#include <execinfo.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <climits>
#include <cstring>
#include <exception>
#include <vector>

#include "app/crash/CrashArchivePath.h"
#include "app/crash/CrashHelper.h"
#include "app/crash/CrashRestartMark.h"
#include "platform/core/FileBytes.h"
#include "platform/core/Paths.h"

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kTerminateCode = 0;  // the "signal" number the helper reports as std::terminate
constexpr size_t kPathRoom = PATH_MAX;

// Everything the handler needs is prepared here beforehand: it must not allocate.
struct PreparedCrash {
  char executable[kPathRoom] = {};
  char restartProgram[kPathRoom] = {};
  char dumpFolder[kPathRoom] = {};
  CrashArchivePath archive;
  char pidText[24] = {};
  char signalText[24] = {};
  char timeText[24] = {};
  char restartTimeText[24] = "0";  ///< when the crash helper started this run, 0: it did not
};

PreparedCrash prepared;
std::function<MemoryShortWords()> memoryShortWords;  // set before the start's threads run
std::atomic<bool> crashing{false};
std::atomic<pid_t> crashingThread{0};
std::atomic<bool> installed{false};
char alternateStack[64 * 1024];

void CopyText(char* target, const std::string& text) {
  const size_t n = std::min(text.size(), kPathRoom - 1);
  std::memcpy(target, text.data(), n);
  target[n] = 0;
}

/// Decimal text of a value without allocating.
void FormatNumber(char* out, long long value) {
  char digits[24];
  int n = 0;
  const bool negative = value < 0;
  unsigned long long v = negative ? -static_cast<unsigned long long>(value) : value;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  int i = 0;
  if (negative) out[i++] = '-';
  while (n) out[i++] = digits[--n];
  out[i] = 0;
}

/// The crashing thread's frames as raw addresses, "0x<hex>" a line: naming them here would
/// take the dynamic loader's lock (dladdr), which another thread may hold inside dlopen. The
/// unwinder itself was loaded at Install, and finds frames without that lock.
void WriteFrames(int fd) {
  void* frames[64];
  const int count = backtrace(frames, 64);
  for (int i = 0; i < count; ++i) {
    char line[2 + 2 * sizeof(uintptr_t) + 1];
    auto value = reinterpret_cast<uintptr_t>(frames[i]);
    size_t at = sizeof line;
    line[--at] = '\n';
    do {
      line[--at] = "0123456789abcdef"[value & 0xF];
      value >>= 4;
    } while (value);
    line[--at] = 'x';
    line[--at] = '0';
    if (!plat::WriteAll(fd, line + at, sizeof line - at)) return;
  }
}

/// Starts the helper, gives it the frames of this thread and waits (bounded) until it has
/// written the dump and the screenshot. Only async-signal-safe calls, and none that waits on a
/// lock another thread may hold: the helper sets the plan aside and writes the dump even when
/// this never gets that far.
void HandOverToHelper(int signalNumber) {
  FormatNumber(prepared.pidText, getpid());
  FormatNumber(prepared.signalText, signalNumber);
  FormatNumber(prepared.timeText, static_cast<long long>(time(nullptr)));
  const char* archive = prepared.archive.Claim();
  char* const argv[] = {prepared.executable,      const_cast<char*>(kCrashHelperArgument),
                        prepared.pidText,         prepared.signalText,
                        prepared.timeText,        const_cast<char*>(archive),
                        prepared.dumpFolder,      prepared.restartProgram,
                        prepared.restartTimeText, nullptr};
  int fds[2];
  if (pipe(fds) != 0) return;
  // _Fork runs no atfork handlers: fork() would take malloc's locks first, and a crash inside
  // malloc (heap corruption) would then wait for itself forever.
  const pid_t helper = _Fork();
  if (helper == 0) {
    // The helper (and the program it restarts) must not inherit the crashing signal blocked,
    // as the handler has it, nor our descriptors (lock files, sockets).
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(fds[0], 0);
    close_range(3, ~0U, 0);
    execv(prepared.executable, argv);
    _exit(127);
  }
  close(fds[0]);
  if (helper < 0) {
    close(fds[1]);
    return;
  }
  WriteFrames(fds[1]);
  close(fds[1]);
  // The helper grabs the screen while this process still shows its windows.
  for (int waited = 0; waited < 600; ++waited) {
    int status = 0;
    if (waitpid(helper, &status, WNOHANG) != 0) return;
    const timespec pause{0, 50'000'000};
    nanosleep(&pause, nullptr);
  }
}

/// A second crash on another thread waits for the first one's hand-over (which ends the
/// process); one on the handling thread itself ends the process at once.
void WaitForOtherCrash() {
  if (crashingThread.load() == static_cast<pid_t>(syscall(SYS_gettid))) return;
  for (int waited = 0; waited < 1200; ++waited) {
    const timespec pause{0, 50'000'000};
    nanosleep(&pause, nullptr);
  }
}

/// True for the first crash of the process, which then does the hand-over.
bool FirstCrash() {
  if (crashing.exchange(true)) {
    WaitForOtherCrash();
    return false;
  }
  crashingThread.store(static_cast<pid_t>(syscall(SYS_gettid)));
  return true;
}

void OnSignal(int signalNumber, siginfo_t*, void*) {
  if (FirstCrash()) HandOverToHelper(signalNumber);
  // Let the process end the way the signal would have ended it.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void OnTerminate() {
  // Not while another thread's crash is handed over: that one ends the process.
  if (!crashing.load() && CurrentExceptionIsMemoryShortage())
    EndShortOfMemory(prepared.executable, memoryShortWords);
  if (FirstCrash()) HandOverToHelper(kTerminateCode);
  signal(SIGABRT, SIG_DFL);
  abort();
}

}  // namespace

namespace CrashHandler {

void Install(const CrashHandlerOptions& options) {
  const std::string executable = plat::NativePath(plat::ExecutablePath());
  const std::string folder = executable.substr(0, executable.rfind('/'));
  CopyText(prepared.executable, executable);
  CopyText(prepared.restartProgram,
           options.restartProgram.empty() ? executable : options.restartProgram);
  CopyText(prepared.dumpFolder, options.dumpFolder.empty() ? folder + "/dump" : options.dumpFolder);
  FormatNumber(prepared.restartTimeText, TakeCrashRestartTime());
  memoryShortWords = options.memoryShortWords;
  if (installed.exchange(true)) return;

  // The first backtrace() loads the unwinder; do it now, not inside the handler.
  void* frames[4];
  backtrace(frames, 4);
  // A stack overflow needs a stack of its own to run the handler on.
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaction(s, &action, nullptr);
  std::set_terminate(OnTerminate);
}

void SetSolutionArchivePath(const std::string& path) { prepared.archive.Set(path); }

bool IsHelperInvocation(int argc, char** argv) {
  // The first thing main does: the restart mark leaves the environment while one thread runs.
  (void)TakeCrashRestartTime();
  return argc >= 2 && (std::strcmp(argv[1], kCrashHelperArgument) == 0 ||
                       std::strcmp(argv[1], kMemoryMessageArgument) == 0);
}

int RunHelper(int argc, char** argv, const std::function<bool(const std::string&)>& saveScreen,
              const MemoryShortBoxShower& showBox) {
  if (std::strcmp(argv[1], kMemoryMessageArgument) == 0)
    return RunMemoryMessage(argc, argv, showBox);
  return RunCrashHelper(argc, argv, saveScreen);
}

}  // namespace CrashHandler
