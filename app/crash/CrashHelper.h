#pragma once
// The work after a crash that is unsafe inside a signal handler, done in a helper process.
#include <functional>
#include <string>

inline constexpr const char* kCrashHelperArgument = "--crash-helper";

/// Arguments: "--crash-helper" pid signal epoch-seconds archive dump-folder restart-program
/// [restart-time]; the crashed thread's frame addresses arrive on stdin ("0x<hex>" a line).
/// First moves the archive (when it exists) aside to "<archive>.crashed-<stamp>"
/// (SetArchiveAside: shortened when too long, never over another file); then waits a bounded
/// time for the frames, names them from the crashed process's memory map and writes the dump
/// "ZE_Tolvane_%Y%m%d_%H%M%S.dmp" ("-2", "-3", ... after the stamp when a dump or screenshot of
/// that name is there; its "project archive:" line names the file moved aside) and, when the X
/// display answers, the screenshot of the same name with ".bmp" through saveScreen (in a
/// bounded child process; never over another file). A detached child then waits for the crashed
/// process to end, kills it when it has not (bounded), and starts restart-program without
/// arguments.
/// No restart without a usable display, nor when the crashed run was itself a crash restart
/// (restart-time, epoch seconds, 0 for none) that crashed within the restart window.
/// Returns 0, or 2 for malformed arguments.
int RunCrashHelper(int argc, char** argv,
                   const std::function<bool(const std::string&)>& saveScreen);

/// "ZE_Tolvane_%Y%m%d_%H%M%S" of a local time.
std::string CrashFileStem(long long epochSeconds);
