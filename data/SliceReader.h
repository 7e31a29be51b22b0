#pragma once
// Reads the ordered files of a series (or the frames of one multi-frame file, or
// the one image of a 2D X-ray) into a new 16-bit CurrentVolume.
#include "platform/core/WinTypes.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "data/SeriesOrder.h"

class vtkZeDirectory;

namespace zect::zd {

/// SlicePixelType codes.
enum SlicePixelType : int { kPixelU8 = 0, kPixelS8 = 1, kPixelU16 = 2, kPixelS16 = 3 };

/// Copies `count` values from `source` + `sourceOffset` (in source values) to 16 bits:
/// 8-bit values zero-extended (type 0) or sign-extended (type 1), 16-bit copied
/// (types 2, 3); any other type copies nothing.
void ConvertSlicePixels(std::uint16_t* destination, const void* source, int pixelType,
                        std::size_t sourceOffset, std::size_t count);

/// Reads the files of `order` (listing indices of `lister`) into a new
/// CurrentVolume: file i of n goes to slice n - 1 - i, each through its own rescale and stored
/// bits, in a volume whose type holds every file's values; fills StudyInfo (header of
/// the first file) and posts `progressMessage` (slices read so far, slice count)
/// to `notifyWindow`. Files are decoded on several threads; the result, the
/// slice order and the messages are those of a reading in order.
/// `firstScalar` receives the volume's first scalar. Returns a SeriesReadError code;
/// kReadCancelled when *cancel became true (checked before each file). Files the series
/// reading kept in `loaded` are taken from there (and released) instead of being parsed again.
[[nodiscard]] int ReadDicomSlices(vtkZeDirectory* lister, const std::wstring& folder,
                                  void** firstScalar, const std::vector<int>& order,
                                  unsigned char& partialFlag, HWND notifyWindow,
                                  UINT progressMessage, const std::atomic<bool>* cancel = nullptr,
                                  LoadedSeriesFiles* loaded = nullptr);

}  // namespace zect::zd
