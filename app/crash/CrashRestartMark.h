#pragma once
// The mark the crash helper gives the program it restarts: the restart time in the
// environment. A restarted program that crashes again soon after is not restarted once more,
// so a crash at start-up cannot restart the program in an endless loop.

inline constexpr const char* kCrashRestartTimeVariable = "TOLVANE_CRASH_RESTART_TIME";

/// A crash this many seconds or less after a crash restart is not restarted again.
inline constexpr long long kCrashRestartWindowSeconds = 60;

/// The restart time (epoch seconds) this run was started with by the crash helper, 0 when
/// it was not (or the value is not a positive number). The first call takes the variable
/// out of the environment, so programs this one starts do not inherit it; later calls give
/// the same value. Make the first call while the process has one thread.
long long TakeCrashRestartTime();

/// True when a run restarted at restartTime (0: not a crash restart) that crashed at
/// crashTime must not be restarted again. A clock set back since the restart counts as soon.
bool CrashedSoonAfterRestart(long long restartTime, long long crashTime);
