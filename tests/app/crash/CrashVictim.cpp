// A program that crashes on request, for the crash handler test. Run with a crash kind and
// an archive path it crashes; run without arguments (as the restart does) it appends a note
// to the marker file and, when TOLVANE_CRASH_AGAIN names a crash kind, crashes again. The
// memory message's box is a line "box: caption: text [qt-locale]" in the marker file.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/crash/CrashHandler.h"
#include "app/crash/CrashRestartMark.h"
#include "app/crash/CrashScreenshot.h"
#include "tests/support/AddressSpaceLimit.h"

namespace {
constexpr const char* kHeldSuffix = ".held-by-crashed-run";

/// What the restarted run got from the crashed one: blocked signals, open descriptors and
/// a restart mark it would pass on to programs it starts.
std::string Inherited() {
  std::string text;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigBlk:", 0) == 0) text += line + "\n";
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec))
    if (std::filesystem::read_symlink(fd.path(), ec).string().ends_with(kHeldSuffix))
      text += "holds the crashed run's descriptor\n";
  if (std::getenv(kCrashRestartTimeVariable)) text += "passes the restart mark on\n";
  return text;
}

/// Makes threads (each waits for the end) until one cannot be made: std::thread throws, and
/// nobody catches it.
void MakeThreadsUntilNoRoom() {
  LimitAddressSpaceToCurrentPlus(std::size_t{96} << 20);
  std::vector<std::thread> threads;
  threads.reserve(100000);
  for (;;) threads.emplace_back([] { pause(); });
}

volatile int zero = 0;
volatile int seven = 7;
int* volatile nowhere = nullptr;

// Stands for the allocator's lock held by the crashing thread (a crash inside malloc): an
// atfork handler that needs it, as malloc's own does, never gets it back.
pthread_mutex_t heldAllocatorLock = PTHREAD_MUTEX_INITIALIZER;

// The faults are the point: a sanitized build must not stop at them with a report of its own
// before the signal reaches the crash handler.
__attribute__((no_sanitize("undefined"))) void Crash(const char* kind) {
  if (!std::strcmp(kind, "segv-holding-fork-lock")) {
    pthread_atfork([] { pthread_mutex_lock(&heldAllocatorLock); },
                   [] { pthread_mutex_unlock(&heldAllocatorLock); },
                   [] { pthread_mutex_unlock(&heldAllocatorLock); });
    // Another thread keeps the real allocator busy meanwhile.
    std::thread([] {
      for (;;) {
        volatile char* block = static_cast<volatile char*>(std::malloc(4096));
        block[0] = 1;
        std::free(const_cast<char*>(block));
      }
    }).detach();
    pthread_mutex_lock(&heldAllocatorLock);
    *nowhere = 1;
  }
  if (!std::strcmp(kind, "segv-while-loading")) {
    // Crashes while another thread is inside dlopen, in a constructor that never returns.
    int loading[2];
    if (pipe(loading) != 0) std::abort();
    setenv("TOLVANE_CRASH_LOADING_FD", std::to_string(loading[1]).c_str(), 1);
    std::thread([] { dlopen(std::getenv("TOLVANE_CRASH_LOADS_FOREVER"), RTLD_NOW); }).detach();
    char byte = 0;
    if (read(loading[0], &byte, 1) != 1) std::abort();
    *nowhere = 1;
  }
  if (!std::strcmp(kind, "segv")) *nowhere = 1;
  if (!std::strcmp(kind, "fpe")) std::printf("%d\n", seven / zero);
  if (!std::strcmp(kind, "abort")) std::abort();
  if (!std::strcmp(kind, "ill")) __builtin_trap();
  if (!std::strcmp(kind, "bus")) std::raise(SIGBUS);
  if (!std::strcmp(kind, "terminate")) throw std::runtime_error("nobody catches this");
  if (!std::strcmp(kind, "bad-alloc")) throw std::bad_alloc();
  if (!std::strcmp(kind, "bad-alloc-with-no-heap-left")) {
    // Every block malloc can still give is taken (and kept): the end allocates nothing.
    LimitAddressSpaceToCurrentPlus(std::size_t{96} << 20);
    for (size_t block = 1 << 20; block >= 16; block /= 2)
      while (std::malloc(block)) {
      }
    throw std::bad_alloc();
  }
  if (!std::strcmp(kind, "other-system-error"))
    throw std::system_error(std::make_error_code(std::errc::invalid_argument));
  if (!std::strcmp(kind, "no-room-for-threads")) MakeThreadsUntilNoRoom();
  if (!std::strcmp(kind, "no-room-for-threads-on-worker")) {
    std::thread worker(MakeThreadsUntilNoRoom);
    worker.join();
  }
}

void WriteBoxToMarker(const MemoryShortWords& words) {
  if (const char* marker = std::getenv("TOLVANE_CRASH_MARKER"))
    std::ofstream(marker, std::ios::app)
        << "box: " << words.caption << ": " << words.text << " [" << words.qtLocale << "]\n";
}
}  // namespace

int main(int argc, char** argv) {
  const bool restartMarked = std::getenv(kCrashRestartTimeVariable) != nullptr;
  if (CrashHandler::IsHelperInvocation(argc, argv))
    return CrashHandler::RunHelper(argc, argv, SaveCrashScreenshot, WriteBoxToMarker);
  if (argc == 1) {
    CrashHandler::Install();
    if (const char* marker = std::getenv("TOLVANE_CRASH_MARKER"))
      std::ofstream(marker, std::ios::app)
          << "restarted with " << argc << " argument\n"
          << (restartMarked ? "crash restart mark\n" : "") << Inherited();
    if (const char* again = std::getenv("TOLVANE_CRASH_AGAIN")) Crash(again);
    return 0;
  }
  // A descriptor the crashed run holds (like a lock file) that the restart must not get.
  if (const char* marker = std::getenv("TOLVANE_CRASH_MARKER"))
    (void)!open((std::string(marker) + kHeldSuffix).c_str(), O_WRONLY | O_CREAT, 0600);
  CrashHandlerOptions options;
  options.memoryShortWords = [] {
    return MemoryShortWords{"Victim", "the victim's memory is short", "ja"};
  };
  CrashHandler::Install(options);
  if (argc > 2) CrashHandler::SetSolutionArchivePath(argv[2]);
  Crash(argv[1]);
  return 3;
}
