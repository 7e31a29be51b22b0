#include "platform/core/MainHeapPreparation.h"

#include <pthread.h>
#include <sched.h>

#include <cstdlib>

namespace plat {

namespace {
constexpr std::size_t kPage = 4096;
// Taken after the blocks, from the top of the heap, and kept to the end: freed blocks below it
// stay in the heap instead of being trimmed away with its top.
constexpr std::size_t kGuardBytes = 64 * 1024;
}  // namespace

MainHeapPreparation::MainHeapPreparation(std::size_t bytes) {
  for (std::size_t taken = 0; taken < bytes; taken += kBlockBytes) {
    void* block = std::malloc(kBlockBytes);
    if (!block) break;
    blocks_.push_back(block);
  }
  if (blocks_.empty()) return;
  guard_ = std::malloc(kGuardBytes);
  thread_ = std::thread([this] { Run(); });
}

MainHeapPreparation::~MainHeapPreparation() {
  stop_ = true;
  Wait();
  std::free(guard_);
}

void MainHeapPreparation::Wait() {
  if (!thread_.joinable()) return;
  // Waited for now: it must not wait for idle time itself (on a busy machine there is none).
  const sched_param normal{};
  pthread_setschedparam(thread_.native_handle(), SCHED_OTHER, &normal);
  thread_.join();
}

void MainHeapPreparation::Run() {
  pthread_setname_np(pthread_self(), "HeapPreparation");
  // Only time no other thread wants: on two cores the start's own work comes first.
  const sched_param idle{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
  for (void* block : blocks_) {
    auto* bytes = static_cast<volatile unsigned char*>(block);
    for (std::size_t at = 0; at < kBlockBytes && !stop_.load(std::memory_order_relaxed);
         at += kPage)
      bytes[at] = 0;
  }
  for (void* block : blocks_) std::free(block);
}

}  // namespace plat
