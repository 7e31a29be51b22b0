/*
 * Holds the process-wide recursive mutex, created on the first call.
 */
#include "platform/core/VolumeLock.h"

namespace plat {

std::recursive_mutex& VolumeLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace plat
