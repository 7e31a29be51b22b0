#pragma once
// Memory for the volume the start is about to read, touched page by page on a thread of its own
// while the program starts. A fresh page costs its first writer a fault and a zeroing (dear on a
// virtual machine, which pays it on the host as well); touched beforehand, the read only copies.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>

namespace zect::zd {

struct FreeVolumeMemory {
  void operator()(void* memory) const noexcept { std::free(memory); }
};
/// Memory from `aligned_alloc`: a VTK array takes it with VTK_DATA_ARRAY_FREE.
using VolumeMemory = std::unique_ptr<void, FreeVolumeMemory>;

/// Bytes of the 16-bit volume the folder would give: the frames of its first DICOM file when
/// it has several, else one slice per file. 0 when none of its first files has a DICOM header.
std::size_t ExpectedVolumeBytes(const std::wstring& folder);

/// Starts preparing memory for the volume of the folder: the size from its files, the pages
/// touched one by one. A preparation before it is dropped. Small volumes are not prepared.
void PrepareVolumeMemory(const std::wstring& folder);

/// Stops the preparation and hands its memory over when it holds `bytes` with little to
/// spare (cut to `bytes`), else frees it and answers none. Pages the thread had not reached
/// are faulted by their first writer as in memory of any other kind.
VolumeMemory TakePreparedVolumeMemory(std::size_t bytes);

/// Stops the preparation and frees its memory.
void DropPreparedVolumeMemory();

/// The bytes below which a volume is not prepared.
inline constexpr std::size_t kSmallestPreparedVolume = std::size_t{32} << 20;

}  // namespace zect::zd
