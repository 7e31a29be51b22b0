#include "platform/core/ProcessIdCache.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace plat::process_id {
namespace {

// 0 until Initialise: the kernel is asked. Never filled lazily, so that a child sharing the
// parent's memory (vfork) cannot leave its own id there.
std::atomic<pid_t> known{0};

pid_t AskKernel() { return static_cast<pid_t>(syscall(SYS_getpid)); }

void TakeAfterFork() { known.store(AskKernel(), std::memory_order_relaxed); }

}  // namespace

void Initialise() {
  static const bool installed = [] {
    pthread_atfork(nullptr, nullptr, TakeAfterFork);
    known.store(AskKernel(), std::memory_order_relaxed);
    return true;
  }();
  (void)installed;
}

pid_t Get() {
  const pid_t id = known.load(std::memory_order_relaxed);
  return id != 0 ? id : AskKernel();
}

}  // namespace plat::process_id
