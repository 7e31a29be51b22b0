/*
 * Reads the restart time from the environment once per process and judges whether a crash followed
 * it too closely.
 */
#include "app/crash/CrashRestartMark.h"

#include <cerrno>
#include <cstdlib>

namespace {

long long ParseRestartTime(const char* text) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || value <= 0) return 0;
  return value;
}

}  // namespace

long long TakeCrashRestartTime() {
  // Later calls need the stored value, since the first one removes the variable.
  static const long long restartTime = [] {
    const long long value = ParseRestartTime(std::getenv(kCrashRestartTimeVariable));
    unsetenv(kCrashRestartTimeVariable);
    return value;
  }();
  return restartTime;
}

bool CrashedSoonAfterRestart(long long restartTime, long long crashTime) {
  // Zero means no restart, so such a crash never counts.
  return restartTime > 0 && crashTime - restartTime <= kCrashRestartWindowSeconds;
}
