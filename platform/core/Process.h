#pragma once
// Starting other programs with an argument vector (never through a shell), in
// place of CreateProcessW.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace plat {

constexpr int kWaitForever = -1;

struct ProcessOptions {
  std::wstring workingFolder;  ///< empty: the caller's
  bool hidden = false;         ///< no terminal: stdin, stdout and stderr are /dev/null
  /// Collect the program's standard output in ProcessResult::output (read until the
  /// program closes it, before the wait begins).
  bool captureOutput = false;
  /// A program still running when a limited wait ends is killed (SIGKILL) and reaped
  /// before RunProcess returns, instead of being left running. The program then runs in a
  /// process group of its own, and the whole group is killed: what it started goes with it.
  /// (Out of the terminal's foreground group, it must not read the terminal: give it input or
  /// hide it.)
  bool endAtTimeout = false;
  /// When set, the program's standard input is a pipe holding this text and then closed:
  /// a secret given this way is not in the argument list other users can read. At most the
  /// pipe's capacity (64 KiB); more fails the start with E2BIG.
  std::optional<std::string> input;
};

struct ProcessResult {
  bool started = false;   ///< false: the program could not be started
  int startError = 0;     ///< errno of a failed start (ENOENT for a missing program)
  int processId = 0;      ///< of a started process
  bool finished = false;  ///< the process ended within the wait time
  /// The wait ran out and the process was ended for it (ProcessOptions::endAtTimeout): the
  /// time-out, not the program, ended the run. The one answer to "did it time out": the
  /// clock read afterwards may still be short of a caller's deadline.
  bool endedAtTimeout = false;
  int exitCode = -1;      ///< when finished: its exit status, or 128 + the signal that ended it
  std::string output;     ///< standard output, with ProcessOptions::captureOutput
};

/// Starts program with the given arguments (argv[0] is the program itself; a
/// program name without '/' is searched in PATH) and waits up to waitMs
/// (kWaitForever: until it ends; 0: not at all); a limited wait includes the
/// reading of captured output, so output that never ends does not hold the
/// caller. Arguments reach the program exactly as given. A missing program
/// fails at once. A process still running when the wait ends keeps running and
/// is reaped in the background, unless ProcessOptions::endAtTimeout ends it.
[[nodiscard]] ProcessResult RunProcess(const std::wstring& program,
                                       const std::vector<std::wstring>& arguments,
                                       const ProcessOptions& options = {},
                                       int waitMs = kWaitForever);

/// For a wait that ends at deadline: the milliseconds left, at least 1 (a wait of 0 would be
/// no wait at all).
[[nodiscard]] int MillisecondsLeft(std::chrono::steady_clock::time_point deadline);

}  // namespace plat
