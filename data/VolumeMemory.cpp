/*
 * Allocates the memory of a volume ahead of its reading, on an idle-priority thread, so that the
 * reader finds pages already mapped. The size is estimated from the folder listing and one
 * readable header. Starting a preparation replaces the previous one; taking it hands the block to
 * the caller if it fits the real size, and dropping it frees the block. Each of these first stops
 * and joins the thread, which is what makes the block and its size readable without a further
 * lock.
 */
#include "data/VolumeMemory.h"

#include "data/CZeDcm.h"
#include "data/DcmCodes.h"
#include "data/DicomImageTags.h"
#include "data/SeriesOrder.h"
#include "data/vtkZeDirectory.h"
#include "platform/core/Paths.h"
#include "platform/core/Threads.h"

#include <vtkNew.h>

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace zect::zd {
namespace {

constexpr std::size_t kFilesAskedForAHeader = 8;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// One preparation at a time for the whole process: the start makes it, the reader takes it.
class Preparation {
 public:
  static Preparation& Instance() {
    static Preparation preparation;
    return preparation;
  }
  Preparation(const Preparation&) = delete;
  Preparation& operator=(const Preparation&) = delete;
  ~Preparation() { Drop(); }

  // The old thread is joined before stop_ is cleared, otherwise it could miss its stop. The folder
  // is captured by value because the thread outlives this call.
  void Start(const std::wstring& folder) {
    std::lock_guard lock(control_);
    StopThread();
    Release();
    stop_ = false;
    thread_ = plat::StartThread([this, folder] { Run(folder); });
  }

  // Returns empty memory when nothing fits, and the held block is then freed. With 400 MB held, a
  // request for 300 MB is served, as the spare 100 MB is not above a quarter; 299 MB is refused.
  VolumeMemory Take(std::size_t bytes) {
    std::lock_guard lock(control_);
    StopThread();
    VolumeMemory memory = std::move(memory_);
    const std::size_t held = std::exchange(bytes_, 0);
    // A folder with more files than the series leaves spare memory; much of it is not kept.
    if (!memory || held < bytes || held - bytes > held / 4) return {};
    // After a successful realloc the old pointer is no longer valid, so it is released, not freed.
    // If realloc fails, the larger block is still intact and is returned as it is.
    if (held > bytes)
      if (void* cut = std::realloc(memory.get(), bytes)) {
        (void)memory.release();  // realloc took it
        memory.reset(cut);
      }
    return memory;
  }

  void Drop() {
    std::lock_guard lock(control_);
    StopThread();
    Release();
  }

 private:
  Preparation() = default;

  // Callers hold control_ while joining; Run never locks it, so this cannot deadlock. The wait can
  // include the folder listing and header reads, because stop_ is only checked while touching
  // pages.
  void StopThread() {
    stop_ = true;
    plat::JoinAtNormalPriority(thread_);
  }
  void Release() {
    memory_.reset();
    bytes_ = 0;
  }

  void Run(const std::wstring& folder) {
    plat::RunAtIdlePriority("VolumeMemory");
    // A stop ends the touching only: memory taken untouched still spares the read an allocation.
    const std::size_t bytes = ExpectedVolumeBytes(folder);
    if (bytes < kSmallestPreparedVolume) return;
    // Whole 2 MB pages: the kernel can then give it in huge pages, a fault per 2 MB.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // aligned_alloc wants a size that is a multiple of the alignment: 5 MB is rounded up to 6 MB.
    VolumeMemory memory(std::aligned_alloc(kHugePage, rounded));
    if (!memory) return;
    // Only advice, so its result is ignored; it comes before the first touch, when the pages get
    // mapped.
    madvise(memory.get(), rounded, MADV_HUGEPAGE);
    // One write per page makes the kernel map it; volatile keeps the compiler from dropping the
    // writes.
    auto* values = static_cast<volatile unsigned char*>(memory.get());
    for (std::size_t at = 0; at < bytes && !stop_.load(std::memory_order_relaxed); at += kPage)
      values[at] = 0;
    memory_ = std::move(memory);  // read only after the join
    // The unrounded size, since Take compares it with the exact request.
    bytes_ = bytes;
  }

  std::mutex control_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  VolumeMemory memory_;
  std::size_t bytes_ = 0;
};

}  // namespace

// An estimate: every listed entry counts as one slice, image or not. The first header with rows
// and columns sets the size for all, so 400 files of 512 x 512 give 209,715,200 bytes.
std::size_t ExpectedVolumeBytes(const std::wstring& folderIn) {
  const std::wstring folder = WithFinalSeparator(folderIn);
  vtkNew<vtkZeDirectory> lister;
  if (folderIn.empty() || !lister->Open(plat::NativePath(folder).c_str())) return 0;
  std::vector<std::wstring> names;
  for (vtkIdType i = 0; i < lister->GetNumberOfFiles(); ++i)
    if (const std::string name = lister->GetFile(i); name != "." && name != "..")
      names.push_back(plat::WidePath(name));
  const std::size_t files = names.size();
  CZeDcm file;
  for (std::size_t i = 0; i < std::min(files, kFilesAskedForAHeader); ++i) {
    const std::wstring path = folder + names[i];
    std::uint16_t rows = 0, columns = 0;
    if (file.LoadHeader(path.c_str()) != kDcmOk || file.GetUint16(kTagRows, &rows) != kDcmOk ||
        file.GetUint16(kTagColumns, &columns) != kDcmOk)
      continue;
    // A file with two or more frames is taken as the whole volume, and the number of files no
    // longer matters.
    std::int32_t frames = 0;
    if (file.GetInt32(kTagNumberOfFrames, &frames) != kDcmOk || frames < 2) frames = 1;
    const std::size_t slices = frames >= 2 ? static_cast<std::size_t>(frames) : files;
    // Starting from size_t keeps the whole product out of int arithmetic, which large volumes
    // would overflow.
    return std::size_t{rows} * columns * slices * sizeof(std::uint16_t);
  }
  return 0;
}

void PrepareVolumeMemory(const std::wstring& folder) { Preparation::Instance().Start(folder); }

VolumeMemory TakePreparedVolumeMemory(std::size_t bytes) {
  return Preparation::Instance().Take(bytes);
}

void DropPreparedVolumeMemory() { Preparation::Instance().Drop(); }

}  // namespace zect::zd
