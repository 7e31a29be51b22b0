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

TEST_F(MainHeapPreparationTest, TheNextAllocationsGetTheTouchedMemory) {
  if (!cMallocHeap) GTEST_SKIP() << "the C library's malloc is not in use";
  plat::MainHeapPreparation preparation(2 * plat::MainHeapPreparation::kBlockBytes);
  ASSERT_EQ(preparation.Blocks().size(), 2u);
  preparation.Wait();
  for (void* block : preparation.Blocks())
    EXPECT_TRUE(Resident(block, plat::MainHeapPreparation::kBlockBytes));
  // What a GL window's buffer asks for.
  std::vector<void*> buffers;
  for (int i = 0; i < 8; ++i) {
    void* buffer = nullptr;
    ASSERT_EQ(posix_memalign(&buffer, 64, 1755648), 0);
    buffers.push_back(buffer);
  }
  for (void* buffer : buffers) {
    EXPECT_TRUE(Inside(buffer, preparation.Blocks()));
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
