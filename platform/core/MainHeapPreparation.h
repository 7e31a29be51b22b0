#pragma once
// Memory of the main thread's heap, touched beside the start. On a virtual machine the first
// write to a page costs some 12 us; the GL driver's window buffers, VTK's frames and Qt's images
// (some 60 MB, made by the main thread before the first slices are shown) paid that on the UI
// thread. Blocks are taken from the main heap, touched on a thread of idle priority and given
// back to the heap, which then hands the touched memory to the main thread's next allocations.
//
// Needs the launcher's malloc settings (blocks below the mmap threshold come from the heap);
// without them the blocks are mapped and unmapped on their own, and nothing is gained or lost.
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace plat {

class MainHeapPreparation {
 public:
  /// Blocks of this size at most, below the launcher's mmap threshold of 32 MB.
  static constexpr std::size_t kBlockBytes = std::size_t{24} << 20;

  /// Takes `bytes` (rounded up to whole blocks) from the heap of the calling thread, which must
  /// be the main thread, and starts touching them.
  explicit MainHeapPreparation(std::size_t bytes);
  /// Ends the touching; every block is back in the heap.
  ~MainHeapPreparation();
  MainHeapPreparation(const MainHeapPreparation&) = delete;
  MainHeapPreparation& operator=(const MainHeapPreparation&) = delete;

  /// Waits until every block is touched and back in the heap.
  void Wait();
  /// The blocks as taken (their memory is the heap's at once, or once Wait returned when the
  /// kernel cannot populate).
  const std::vector<void*>& Blocks() const { return blocks_; }
  /// True when the blocks went back to the heap at once.
  bool GivenBackAtOnce() const { return populates_; }

 private:
  void Run();

  std::vector<void*> blocks_;
  void* guard_ = nullptr;
  bool populates_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace plat
