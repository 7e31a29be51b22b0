#include "platform/core/MainHeapPreparation.h"

#include "platform/core/Threads.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace plat {

namespace {
constexpr std::size_t kPage = 4096;
constexpr std::size_t kStep = std::size_t{2} << 20;
// Taken after the blocks, from the top of the heap, and kept to the end: freed blocks below it
// stay in the heap instead of being trimmed away with its top.
constexpr std::size_t kGuardBytes = 64 * 1024;

// The kernel faults the pages in writable without writing to them (Linux 5.14): memory malloc
// has handed out again meanwhile keeps what its new owner wrote.
bool Populate(void* start, std::size_t bytes) {
  return madvise(start, bytes, MADV_POPULATE_WRITE) == 0;
}

bool KernelPopulates() {
  void* probe = mmap(nullptr, kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return false;
  const bool populates = Populate(probe, kPage);
  munmap(probe, kPage);
  return populates;
}
}  // namespace

MainHeapPreparation::MainHeapPreparation(std::size_t bytes) {
  for (std::size_t taken = 0; taken < bytes; taken += kBlockBytes) {
    void* block = std::malloc(kBlockBytes);
    if (!block) break;
    blocks_.push_back(block);
  }
  if (blocks_.empty()) return;
  guard_ = std::malloc(kGuardBytes);
  // Given back at once when the kernel can fault it in without writing: the main thread's next
  // allocations take it whether or not the thread has reached it.
  populates_ = KernelPopulates();
  if (populates_)
    for (void* block : blocks_) std::free(block);
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No room for a thread: the start goes on with its heap untouched.
    if (!populates_)
      for (void* block : blocks_) std::free(block);
  }
}

MainHeapPreparation::~MainHeapPreparation() {
  stop_ = true;
  Wait();
  std::free(guard_);
}

void MainHeapPreparation::Wait() { JoinAtNormalPriority(thread_); }

void MainHeapPreparation::Run() {
  RunAtIdlePriority("HeapPreparation");
  for (void* block : blocks_) {
    if (populates_) {
      // Whole pages inside the block (its first bytes are malloc's).
      const auto begin = (reinterpret_cast<std::uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
      const auto end = (reinterpret_cast<std::uintptr_t>(block) + kBlockBytes) & ~(kPage - 1);
      for (std::uintptr_t at = begin; at < end && !stop_.load(std::memory_order_relaxed);
           at += kStep)
        if (!Populate(reinterpret_cast<void*>(at), std::min<std::uintptr_t>(kStep, end - at)))
          break;  // trimmed away meanwhile: nothing left to prepare there
      continue;
    }
    auto* bytes = static_cast<volatile unsigned char*>(block);
    for (std::size_t at = 0; at < kBlockBytes && !stop_.load(std::memory_order_relaxed);
         at += kPage)
      bytes[at] = 0;
  }
  if (!populates_)
    for (void* block : blocks_) std::free(block);
}

}  // namespace plat
