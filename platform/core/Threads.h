#pragma once
// What every thread of the program shares: how many CPUs it may use, and an alternate signal
// stack of its own so the crash handler also runs after a stack overflow on that thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

namespace plat {

/// CPUs this process may run on: its affinity mask (taskset, cgroup cpusets), at least 1.
/// Worker pools size themselves by it (std::thread::hardware_concurrency counts every CPU of
/// the machine).
int UsableCpuCount();

/// Installs an alternate signal stack for the calling thread for its lifetime, and removes it
/// (restoring the previous one) at the end of the scope. Signal stacks are per thread; the
/// crash handler's SA_ONSTACK needs one on every thread. Put one at the start of each thread
/// body the program starts.
class ThreadSignalStack {
 public:
  static constexpr std::size_t kBytes = 64 * 1024;
  ThreadSignalStack();
  ~ThreadSignalStack();
  ThreadSignalStack(const ThreadSignalStack&) = delete;
  ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;
  /// True when the stack is in place.
  bool Installed() const { return installed_; }

 private:
  std::unique_ptr<char[]> memory_;
  bool installed_ = false;
};

/// True when the calling thread has an alternate signal stack.
bool HasSignalStack();

/// Starts a thread whose body runs with its own alternate signal stack.
std::thread StartThread(std::function<void()> body);

/// Names the calling thread and lets it run only on time no other thread wants (SCHED_IDLE):
/// for work done ahead of need, which on two cores must not slow the start's own.
void RunAtIdlePriority(const char* name);

/// Joins a thread after raising it to normal priority: whoever waits for it must not wait for
/// idle time (on a busy machine there is none). Nothing for a thread not joinable.
void JoinAtNormalPriority(std::thread& thread);

/// Runs body on `threads` threads at once (at least 1; the caller is one of them, the helpers
/// each with their own signal stack) and returns when every one has returned. When a helper
/// cannot be made it throws what std::thread threw, once the helpers made have returned.
void RunOnThreads(int threads, const std::function<void()>& body);

}  // namespace plat
