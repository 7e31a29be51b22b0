#pragma once
// The one lock around the shared volume's reslice pipelines: held by the slice
// workers and by the UI-thread code that updates a pipeline a worker may run.
// Recursive, as the code that takes it calls itself. Never hold it while
// sending a message to another thread.
#include <mutex>

namespace plat {

std::recursive_mutex& VolumeLock();

/// Holds VolumeLock for the guard's lifetime.
class VolumeLockGuard {
 public:
  VolumeLockGuard() : lock_(VolumeLock()) {}
  VolumeLockGuard(const VolumeLockGuard&) = delete;
  VolumeLockGuard& operator=(const VolumeLockGuard&) = delete;

 private:
  std::lock_guard<std::recursive_mutex> lock_;
};

}  // namespace plat
