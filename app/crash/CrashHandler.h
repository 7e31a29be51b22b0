#pragma once
// The process's crash handler: on SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and
// std::terminate it hands the work to a helper process (this program run again with
// "--crash-helper"), which moves the project archive of the loaded data set aside, writes
// "ZE_Tolvane_%Y%m%d_%H%M%S.dmp" (a backtrace and the module list) and the screenshot
// "ZE_Tolvane_%Y%m%d_%H%M%S.bmp" into "dump" beside the executable (CrashHelper.h: never over
// an earlier crash's), sees that the crashed process ends, and starts the program again
// without a command line once it has: not when the crashed run was itself such a restart that
// crashed soon after its start, nor without a usable display. The handler itself takes no lock
// (the loader's, the allocator's, stdio's): it hands over raw frame addresses.
// An uncaught exception that means memory is short (std::bad_alloc, a thread that could not be
// made) is no crash: the run ends with the memory message (MemoryShortEnd.h), without a dump
// and without a restart.
#include <functional>
#include <string>

#include "app/crash/MemoryShortEnd.h"

struct CrashHandlerOptions {
  std::string restartProgram;  ///< started after the crash; empty: this executable
  std::string dumpFolder;      ///< empty: the executable's folder + "/dump"
  /// The box that says memory is short, asked when it happens; empty: a line on standard
  /// error only.
  std::function<MemoryShortWords()> memoryShortWords;
};

namespace CrashHandler {

/// Installs the handlers once (later calls only change the options). Call early in main.
/// Takes the crash-restart mark out of the environment when IsHelperInvocation has not.
void Install(const CrashHandlerOptions& options = {});

/// The local project archive of the loaded data set (UTF-8 path), moved aside on a crash;
/// empty when no data set is loaded. Safe to call from any thread, also while another crashes
/// (CrashArchivePath.h).
void SetSolutionArchivePath(const std::string& path);

/// True when argv asks this run to be the crash helper or the memory message's shower; main
/// must then return RunHelper(...) before doing anything else. Call it first in main: it also takes
/// this run's crash-restart mark out of the environment (programs it starts must not inherit it).
bool IsHelperInvocation(int argc, char** argv);

/// The helper's work; saveScreen writes the whole screen as a BMP (may be empty), showBox
/// shows the memory message's box and returns when it is closed.
int RunHelper(int argc, char** argv, const std::function<bool(const std::string&)>& saveScreen,
              const MemoryShortBoxShower& showBox);

}  // namespace CrashHandler
