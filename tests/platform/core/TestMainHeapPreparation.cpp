#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/core/MainHeapPreparation.h"

namespace {

// The launcher's malloc setting: blocks below 32 MB come from the heap, not from mmap. A
// sanitizer's allocator takes no such setting (and has no main heap).
class MainHeapPreparationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cMallocHeap = mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1; }
  static inline bool cMallocHeap = false;
};

bool Resident(void* start, std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(start) / page * page;
  const auto end = reinterpret_cast<std::uintptr_t>(start) + bytes;
  std::vector<unsigned char> pages((end - first + page - 1) / page);
  if (mincore(reinterpret_cast<void*>(first), end - first, pages.data()) != 0) return false;
  for (unsigned char p : pages)
    if (!(p & 1)) return false;
  return true;
}

bool Inside(const void* at, const std::vector<void*>& blocks) {
  for (void* block : blocks) {
    const auto* begin = static_cast<const char*>(block);
    if (at >= begin && at < begin + plat::MainHeapPreparation::kBlockBytes) return true;
  }
  return false;
}

TEST_F(MainHeapPreparationTest, TheNextAllocationsGetThePreparedMemory) {
  if (!cMallocHeap) GTEST_SKIP() << "the C library's malloc is not in use";
  constexpr std::size_t kBufferBytes = 1755648;  // what a GL window's buffer asks for
  plat::MainHeapPreparation preparation(2 * plat::MainHeapPreparation::kBlockBytes);
  ASSERT_EQ(preparation.Blocks().size(), 2u);
  if (!preparation.GivenBackAtOnce()) preparation.Wait();
  // Taken while the thread may still be faulting the blocks in: what is written stays.
  std::vector<unsigned char*> buffers;
  for (int i = 0; i < 8; ++i) {
    void* buffer = nullptr;
    ASSERT_EQ(posix_memalign(&buffer, 64, kBufferBytes), 0);
    buffers.push_back(static_cast<unsigned char*>(buffer));
    for (std::size_t at = 0; at < kBufferBytes; at += 1024) buffers.back()[at] = 0x5a;
  }
  preparation.Wait();
  for (void* block : preparation.Blocks())
    EXPECT_TRUE(Resident(block, plat::MainHeapPreparation::kBlockBytes));
  for (unsigned char* buffer : buffers) {
    EXPECT_TRUE(Inside(buffer, preparation.Blocks()));
    bool kept = true;
    for (std::size_t at = 0; at < kBufferBytes; at += 1024) kept = kept && buffer[at] == 0x5a;
    EXPECT_TRUE(kept);
    std::free(buffer);
  }
}

TEST_F(MainHeapPreparationTest, EndsAtOnceWhenDestroyedWhileTouching) {
  // The memory goes back to the heap whether or not it was all touched (a leak shows in the
  // sanitizer build).
  for (int i = 0; i < 3; ++i) plat::MainHeapPreparation preparation(std::size_t{96} << 20);
}

TEST_F(MainHeapPreparationTest, NothingAskedTakesNothing) {
  plat::MainHeapPreparation preparation(0);
  EXPECT_TRUE(preparation.Blocks().empty());
  preparation.Wait();
}

}  // namespace
