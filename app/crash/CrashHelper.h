#pragma once
// The work after a crash that is unsafe inside a signal handler, done in a helper process.
#include <functional>
#include <string>

inline constexpr const char* kCrashHelperArgument = "--crash-helper";

/// Arguments: "--crash-helper" pid signal epoch-seconds archive dump-folder restart-program
/// [restart-time]; the crashed thread's backtrace arrives on stdin. Moves the archive (when it
/// exists) aside to "<archive>.crashed-<stamp>" (SetArchiveAside: shortened when too long,
/// never over another file), writes the dump (its "project archive:" line names the file moved
/// aside) and, when the X display answers, the screenshot through saveScreen (in a bounded
/// child process), then starts restart-program without arguments once the crashed process has
/// ended (bounded wait).
/// No restart without a usable display, nor when the crashed run was itself a crash restart
/// (restart-time, epoch seconds, 0 for none) that crashed within the restart window.
/// Returns 0, or 2 for malformed arguments.
int RunCrashHelper(int argc, char** argv,
                   const std::function<bool(const std::string&)>& saveScreen);

/// "ZE_Tolvane_%Y%m%d_%H%M%S" of a local time.
std::string CrashFileStem(long long epochSeconds);
