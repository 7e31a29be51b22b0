// A program that crashes on request, for the crash handler test. Run with a crash kind and
// an archive path it crashes; run without arguments (as the restart does) it leaves a marker.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fstream>
#include <stdexcept>

#include "app/crash/CrashHandler.h"
#include "app/crash/CrashScreenshot.h"

namespace {
volatile int zero = 0;
volatile int seven = 7;
int* volatile nowhere = nullptr;
}  // namespace

int main(int argc, char** argv) {
  if (CrashHandler::IsHelperInvocation(argc, argv)) return CrashHandler::RunHelper(argc, argv, SaveCrashScreenshot);
  if (argc == 1) {
    const char* marker = std::getenv("TOLVANE_CRASH_MARKER");
    if (marker) std::ofstream(marker) << "restarted with " << argc << " argument\n";
    return 0;
  }
  CrashHandler::Install();
  if (argc > 2) CrashHandler::SetSolutionArchivePath(argv[2]);
  const char* kind = argv[1];
  if (!std::strcmp(kind, "segv")) *nowhere = 1;
  if (!std::strcmp(kind, "fpe")) std::printf("%d\n", seven / zero);
  if (!std::strcmp(kind, "abort")) std::abort();
  if (!std::strcmp(kind, "ill")) __builtin_trap();
  if (!std::strcmp(kind, "bus")) std::raise(SIGBUS);
  if (!std::strcmp(kind, "terminate")) throw std::runtime_error("nobody catches this");
  return 3;
}
