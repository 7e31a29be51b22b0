#include "data/SliceReader.h"

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/CZeDcm.h"
#include "data/CurrentVolume.h"
#include "data/DcmCodes.h"
#include "data/DicomImageTags.h"
#include "data/DicomRescale.h"
#include "data/DicomTextField.h"
#include "data/ParallelItems.h"
#include "data/SeriesOrder.h"
#include "data/SeriesReadError.h"
#include "data/StoredPixelValues.h"
#include "data/StudyHeader.h"
#include "data/VolumeMemory.h"
#include "data/VolumeScalarType.h"
#include "data/vtkZeDirectory.h"
#include "platform/core/MessageBus.h"
#include "platform/core/Paths.h"

#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkShortArray.h>
#include <vtkUnsignedShortArray.h>
#include <vtkSmartPointer.h>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

namespace zect::zd {
namespace {

constexpr std::uint32_t kModelName = 0x00081090;
constexpr std::uint32_t kSamplesPerPixel = 0x00280002;
constexpr std::uint32_t kBitsAllocated = 0x00280100;
constexpr std::uint32_t kBitsStored = 0x00280101;
constexpr std::uint32_t kHighBit = 0x00280102;
constexpr std::uint32_t kPixelRepresentation = 0x00280103;
constexpr std::uint32_t kDerivationDescription = 0x00082111;
constexpr std::uint32_t kCodeMeaning = 0x00080104;
constexpr double kTolerance = 1e-5;

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The scanner's files marked lossless-derived from a lossy original carry an offset.
bool FileNeedsScannerCorrection(CZeDcm& file) {
  return StartsWith(ReadTrimmedText(file, kDerivationDescription, false), L"Lossless") &&
         StartsWith(ReadTrimmedText(file, kCodeMeaning, true), L"Lossy");
}

// What every file of the data set shares: the first file fixes it, and the layout check holds
// every later file to it. Each file's rescale and stored bits are its own (FileReading).
struct SeriesFormat {
  int pixelType = kPixelS16;  // as stored
  int scalarType = VTK_SHORT;
  int bitsAllocated = 16;
  bool correctionArmed = false;
  double halfWindowWidth = 0;
  unsigned long valuesPerFile = 0;  // pixel values of the first file
  std::size_t sliceValues = 0;      // columns x rows
  std::uint32_t layout[5] = {};     // the first file's geometry and pixel format (see FileLayout)
};

// How the words of one file become volume values: its own stored bits and rescale.
struct FileReading {
  StoredValueRule rule;
  bool copiesWords = false;  // the words are the values, and the volume's type holds them all
  bool corrected = false;    // the scanner correction lowered its intercept
};

// Rows, columns, samples per pixel, bits allocated and pixel representation of a file (a
// missing element counts as its own value): a later file that differs in any of them would
// fill its slice only in part, or with values of another width, even with the same count.
void FileLayout(CZeDcm& file, std::uint32_t (&layout)[5]) {
  const std::uint32_t tags[5] = {kTagRows, kTagColumns, kSamplesPerPixel, kBitsAllocated,
                                 kPixelRepresentation};
  for (int i = 0; i < 5; ++i) {
    std::uint16_t value = 0;
    layout[i] = file.GetUint16(tags[i], &value) == kDcmOk ? value : 0x10000u;
  }
}

bool SameLayoutAsFirst(CZeDcm& file, const SeriesFormat& format) {
  std::uint32_t layout[5] = {};
  FileLayout(file, layout);
  return std::equal(std::begin(layout), std::end(layout), std::begin(format.layout));
}

// A rescale the reader can compute: finite slope and intercept whose results for every stored
// value of the type stay well inside the integer range the values pass through before they are
// stored back in their width (a double outside it has no defined conversion).
bool RescaleIsComputable(double slope, double intercept, int pixelType) {
  if (!std::isfinite(slope) || !std::isfinite(intercept)) return false;
  const double largestStored = pixelType <= kPixelS8 ? 255.0 : 65535.0;
  return std::fabs(slope) * largestStored + std::fabs(intercept) < 9.0e18;
}

bool NeedsRescale(double slope, double intercept) {
  return std::fabs(intercept) > kTolerance || std::fabs(slope - 1) > kTolerance;
}

// A rescale that takes unsigned values below 0: they need a signed volume.
bool RescalesBelowZero(const Rescale& rescale) {
  return NeedsRescale(rescale.slope, rescale.intercept) &&
         (rescale.intercept <= -kTolerance || rescale.slope <= -kTolerance);
}

// Pixel values of a loaded file in the width of the pixel type.
int TakePixels(CZeDcm& file, int pixelType, const void*& values, unsigned long& count) {
  void* array = nullptr;
  count = 0;
  const int width = pixelType <= kPixelS8 ? 0 : 1;
  if (file.GetPixelData(width, &array, &count) != kDcmOk || !array || count == 0)
    return kReadNoPixelData;
  values = array;
  return kReadOk;
}

// Writes `count` values of one image, read by the file's own rule, into a slice of the volume.
void StoreSlice(std::uint16_t* destination, const void* values, std::size_t sourceOffset,
                std::size_t count, int pixelType, const FileReading& reading) {
  if (reading.copiesWords) {
    ConvertSlicePixels(destination, values, pixelType, sourceOffset, count);
    return;
  }
  const std::size_t wordBytes = pixelType <= kPixelS8 ? 1 : 2;
  StoreValues(destination, static_cast<const std::uint8_t*>(values) + sourceOffset * wordBytes,
              count, reading.rule);
}

bool IsSigned(int pixelType) { return pixelType == kPixelS8 || pixelType == kPixelS16; }

// The smallest and largest value of slices, as the volume's scalar type reads them.
struct ValueRange {
  int low = std::numeric_limits<int>::max();
  int high = std::numeric_limits<int>::min();
  void Join(const ValueRange& other) {
    low = std::min(low, other.low);
    high = std::max(high, other.high);
  }
};

template <typename Value>
ValueRange RangeAs(const std::uint16_t* stored, std::size_t count) {
  // int16_t and uint16_t may alias each other.
  const auto* values = reinterpret_cast<const Value*>(stored);
  Value low = std::numeric_limits<Value>::max(), high = std::numeric_limits<Value>::lowest();
  for (std::size_t i = 0; i < count; ++i) {
    low = std::min(low, values[i]);
    high = std::max(high, values[i]);
  }
  return {low, high};
}

// Measured right after the slice was written, while it is still in the cache.
ValueRange SliceRange(const std::uint16_t* slice, std::size_t count, int scalarType) {
  ValueRange range;
  volumetype::WithVolumeType(scalarType, [&]<typename T>(std::type_identity<T>) {
    range = RangeAs<T>(slice, count);
  });
  return range;
}

// Gives the array the range VTK would compute at its first GetRange (a pass over the whole
// volume, on the UI thread of the page that asks first). VTK drops it at the next Modified.
void KeepScalarRange(vtkImageData* volume, const ValueRange& range) {
  vtkDataArray* scalars = volume->GetPointData()->GetScalars();
  if (!scalars || range.low > range.high) return;
  scalars->Modified();  // the values were written behind its back
  vtkNew<vtkInformationVector> perComponent;
  perComponent->SetNumberOfInformationObjects(1);
  const double values[2] = {static_cast<double>(range.low), static_cast<double>(range.high)};
  perComponent->GetInformationObject(0)->Set(vtkDataArray::COMPONENT_RANGE(), values, 2);
  scalars->GetInformation()->Set(vtkAbstractArray::PER_COMPONENT(), perComponent);
}

// The reading of one file: its own Rescale Slope and Intercept (the intercept lowered by half the
// window width where the scanner correction applies to it), Bits Stored and High Bit. Words are
// copied as they are only when every bit is a value bit, there is no rescale and the volume's
// type holds every stored value: unsigned words in a volume that another file's rescale made
// signed saturate like rescaled ones. kReadFileFailed for a rescale without defined results.
int ReadingOf(CZeDcm& file, const SeriesFormat& format, FileReading& reading) {
  const bool isSigned = IsSigned(format.pixelType);
  Rescale rescale = RescaleOf(file);
  reading.corrected = format.correctionArmed && StudyInfo.DataKind == kDataKindCT && isSigned &&
                      std::fabs(rescale.intercept) <= kTolerance &&
                      FileNeedsScannerCorrection(file);
  if (reading.corrected) rescale.intercept -= format.halfWindowWidth;
  if (!RescaleIsComputable(rescale.slope, rescale.intercept, format.pixelType))
    return kReadFileFailed;
  const bool rescaled = NeedsRescale(rescale.slope, rescale.intercept);
  std::uint16_t bitsStored = 0, highBit = 0;
  if (file.GetUint16(kBitsStored, &bitsStored) != kDcmOk) bitsStored = 0;
  if (file.GetUint16(kHighBit, &highBit) != kDcmOk) highBit = 0;
  StoredValueRule& rule = reading.rule;
  rule.bits = StoredBitsOf(format.bitsAllocated, bitsStored, highBit, isSigned);
  rule.bitsAllocated = format.bitsAllocated;
  rule.slope = rescaled ? rescale.slope : 1;
  rule.intercept = rescaled ? rescale.intercept : 0;
  rule.signedVolume = format.scalarType == VTK_SHORT;
  const bool typeHoldsWords = format.pixelType != kPixelU16 || !rule.signedVolume;
  reading.copiesWords = !rescaled && IsWholeWord(rule.bits, format.bitsAllocated) && typeHoldsWords;
  return kReadOk;
}

// Posts progress in increasing order from any reading thread.
class ProgressPoster {
 public:
  ProgressPoster(HWND window, UINT message, int total)
      : window_(window), message_(message), total_(total) {}
  void OneMore() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    if (window_) plat::PostMessage(window_, message_, static_cast<WPARAM>(done_), total_);
  }

 private:
  std::mutex mutex_;
  HWND window_;
  UINT message_;
  int total_;
  int done_ = 0;
};

// A fresh volume is touched page by page while the slices arrive; 2 MB pages make
// that hundreds of page faults instead of tens of thousands.
void AdviseHugePages(void* start, std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto begin = (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kHugePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// What one reading thread keeps between files.
struct SliceWorker {
  CZeDcm file;
  std::vector<std::uint16_t> scratch;  // one slice, for values that still need a rescale
};

// Reads one 16-bit single-frame file into its slice: decoded (or copied) straight into
// the volume, or, when it needs a rescale, into a slice-sized scratch buffer that stays
// in cache while the rescaled values go to the volume. A file the series reading loaded
// (`loaded`) is not parsed again.
int ReadSixteenBitSlice(SliceWorker& worker, CZeDcm* loaded, const std::wstring& path,
                        const SeriesFormat& format, std::uint16_t* slice, bool& corrected) {
  CZeDcm& file = loaded ? *loaded : worker.file;
  if (!loaded && file.LoadEncoded(path.c_str()) != kDcmOk) return kReadFileFailed;
  unsigned long count = 0;
  if (file.GetDecodedValueCount16(&count) != kDcmOk || count == 0) return kReadNoPixelData;
  if (count != format.valuesPerFile || !SameLayoutAsFirst(file, format))
    return kReadPixelCountMismatch;
  FileReading reading;
  if (int result = ReadingOf(file, format, reading); result != kReadOk) return result;
  corrected = reading.corrected;
  if (reading.copiesWords)
    return file.DecodeFrame16(0, slice, format.sliceValues) == kDcmOk ? kReadOk : kReadFileFailed;
  worker.scratch.resize(format.sliceValues);
  if (file.DecodeFrame16(0, worker.scratch.data(), format.sliceValues) != kDcmOk)
    return kReadFileFailed;
  StoreSlice(slice, worker.scratch.data(), 0, format.sliceValues, format.pixelType, reading);
  return kReadOk;
}

// Reads one file through the decoded pixel data of the file object.
int ReadSliceThroughFileObject(CZeDcm& file, const std::wstring& path, const SeriesFormat& format,
                               std::uint16_t* slice, bool& corrected) {
  const void* values = nullptr;
  unsigned long count = 0;
  if (file.LoadFile(path.c_str()) != kDcmOk) return kReadFileFailed;
  if (int result = TakePixels(file, format.pixelType, values, count); result != kReadOk)
    return result;
  if (count != format.valuesPerFile || !SameLayoutAsFirst(file, format))
    return kReadPixelCountMismatch;
  FileReading reading;
  if (int result = ReadingOf(file, format, reading); result != kReadOk) return result;
  corrected = reading.corrected;
  StoreSlice(slice, values, 0, format.sliceValues, format.pixelType, reading);
  return kReadOk;
}

// Whether a file after the first has a rescale that takes unsigned values below 0. The files the
// series reading kept answer from memory, the others from their headers alone; a file whose
// header does not load is left to its slice reading, which reports it.
template <typename KeptFile, typename PathOf>
bool ALaterFileRescalesBelowZero(int fileCount, KeptFile keptFile, PathOf pathOf,
                                 const std::atomic<bool>* cancel) {
  std::atomic<bool> found{false};
  ForEachItemInParallel(
      fileCount - 1, ReadThreadCount(fileCount - 1), [] { return std::make_unique<CZeDcm>(); },
      [&](std::unique_ptr<CZeDcm>& header, int item) {
        if (found.load() || (cancel && cancel->load())) return;
        const int i = item + 1;
        CZeDcm* file = keptFile(i);
        if (!file) {
          if (header->LoadHeader(pathOf(i).c_str()) != kDcmOk) return;
          file = header.get();
        }
        if (RescalesBelowZero(RescaleOf(*file))) found = true;
      });
  return found.load();
}

// The scalars of a volume on memory made ready for it; named as AllocateScalars names them.
template <typename Array>
void AdoptScalars(vtkImageData* volume, VolumeMemory memory) {
  vtkNew<Array> scalars;
  scalars->SetName("ImageScalars");
  scalars->SetArray(static_cast<typename Array::ValueType*>(memory.release()),
                    volume->GetNumberOfPoints(), 0, Array::VTK_DATA_ARRAY_FREE);
  volume->GetPointData()->SetScalars(scalars);
}

vtkSmartPointer<vtkImageData> CreateVolume(int slices, int scalarType, int& result) {
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(StudyInfo.Columns, StudyInfo.Rows, slices);
  volume->SetSpacing(StudyInfo.PixelSpacing[0], StudyInfo.PixelSpacing[1],
                     StudyInfo.SliceThickness);
  volume->SetOrigin(0, 0, 0);
  const auto bytes = static_cast<std::size_t>(volume->GetNumberOfPoints()) * 2;
  if (VolumeMemory prepared = TakePreparedVolumeMemory(bytes)) {
    volumetype::WithVolumeType(scalarType, [&]<typename T>(std::type_identity<T>) {
      using Array = std::conditional_t<std::is_signed_v<T>, vtkShortArray, vtkUnsignedShortArray>;
      AdoptScalars<Array>(volume, std::move(prepared));
    });
    result = kReadOk;
    return volume;
  }
  try {
    volume->AllocateScalars(scalarType, 1);
  } catch (const std::bad_alloc&) {
    result = kReadAllocationFailed;
    return volume;
  }
  void* scalars = volume->GetScalarPointer();
  result = scalars ? kReadOk : kReadNoScalarMemory;
  if (scalars) AdviseHugePages(scalars, static_cast<std::size_t>(volume->GetNumberOfPoints()) * 2);
  return volume;
}

}  // namespace

void ConvertSlicePixels(std::uint16_t* destination, const void* source, int pixelType,
                        std::size_t sourceOffset, std::size_t count) {
  switch (pixelType) {
    case kPixelU8: {
      const auto* from = static_cast<const std::uint8_t*>(source) + sourceOffset;
      for (std::size_t i = 0; i < count; ++i) destination[i] = from[i];
      break;
    }
    case kPixelS8: {
      const auto* from = static_cast<const std::int8_t*>(source) + sourceOffset;
      for (std::size_t i = 0; i < count; ++i)
        destination[i] = static_cast<std::uint16_t>(static_cast<std::int16_t>(from[i]));
      break;
    }
    case kPixelU16:
    case kPixelS16:
      std::memcpy(destination, static_cast<const std::uint16_t*>(source) + sourceOffset,
                  count * sizeof(std::uint16_t));
      break;
    default: break;
  }
}

int ReadDicomSlices(vtkZeDirectory* lister, const std::wstring& folderIn, void** firstScalar,
                    const std::vector<int>& order, unsigned char& partialFlag, HWND notifyWindow,
                    UINT progressMessage, const std::atomic<bool>* cancel,
                    LoadedSeriesFiles* loaded) {
  const auto cancelled = [cancel] { return cancel && cancel->load(); };
  if (cancelled()) return kReadCancelled;
  if (GetCurrentVolume() || !lister || folderIn.empty()) return kReadVolumeExists;
  int fileCount = static_cast<int>(order.size());
  if (fileCount < 1) return kReadEmptyOrder;
  const std::wstring folder = WithFinalSeparator(folderIn);
  auto pathOf = [&](int i) {
    return folder + plat::WidePath(lister->GetFile(order[static_cast<size_t>(i)]));
  };

  // The first file fixes the format of the data set.
  CZeDcm first;
  if (first.LoadFile(pathOf(0).c_str()) != kDcmOk) return kReadFileFailed;
  if (loaded && static_cast<size_t>(order.front()) < loaded->size())
    (*loaded)[static_cast<size_t>(order.front())].reset();  // read again above, decoded
  if (int result = ClassifyDicomImage(first, partialFlag); result != kReadOk) return result;
  SeriesFormat format;
  const std::wstring modelName = ReadTrimmedText(first, kModelName, false);
  format.correctionArmed = StartsWith(modelName, L"KV-R4471");
  // Frames of the first file: a CT reads each into a slice, a 2D image its first one.
  std::int32_t fileFrames = 0;
  if (first.GetInt32(kTagNumberOfFrames, &fileFrames) != kDcmOk || fileFrames < 2) fileFrames = 1;
  int frames = 0;
  if (StudyInfo.DataKind != kDataKindCT) {
    fileCount = 1;
    StudyInfo.SliceCount = 1;
  } else if (fileFrames >= 2) {
    frames = fileFrames;
    fileCount = 1;
    StudyInfo.SliceCount = frames;
  } else {
    StudyInfo.SliceCount = fileCount;
  }
  std::uint16_t bitsAllocated = 0;
  if (first.GetUint16(kBitsAllocated, &bitsAllocated) != kDcmOk ||
      (bitsAllocated != 8 && bitsAllocated != 16))
    return kReadBadBitsAllocated;
  std::uint16_t pixelRepresentation = 0;
  if (first.GetUint16(kPixelRepresentation, &pixelRepresentation) != kDcmOk)
    pixelRepresentation = 0;
  format.pixelType = (bitsAllocated == 16 ? 2 : 0) + (pixelRepresentation == 1 ? 1 : 0);
  format.bitsAllocated = bitsAllocated;
  format.halfWindowWidth = CurrentWindowLevel.Width / 2;
  FileLayout(first, format.layout);

  const void* firstValues = nullptr;
  if (int result = TakePixels(first, format.pixelType, firstValues, format.valuesPerFile);
      result != kReadOk)
    return result;
  format.sliceValues = static_cast<std::size_t>(StudyInfo.Columns) * StudyInfo.Rows;
  // The values must fill the volume exactly: fewer would leave it short, more mean a
  // header that does not describe the data. Only the padding byte that ends odd-sized
  // 8-bit data may follow; it is not copied.
  const std::size_t required = format.sliceValues * static_cast<std::size_t>(fileFrames);
  const std::size_t padded = format.pixelType <= kPixelS8 ? required + required % 2 : required;
  if (format.valuesPerFile != required && format.valuesPerFile != padded) {
    if (frames >= 2 && format.valuesPerFile % static_cast<unsigned long>(frames) != 0)
      return kReadFramesDoNotDivide;
    return kReadPixelCountMismatch;
  }

  // Unsigned 16-bit data make an unsigned volume unless a file's rescale takes them below 0.
  // Values are read in their stored signedness either way and saturate at the volume's range.
  bool signedVolume = format.pixelType != kPixelU16 || RescalesBelowZero(RescaleOf(first));
  if (!signedVolume && fileCount > 1) {
    auto keptFile = [&](int i) -> CZeDcm* {
      const size_t listed = static_cast<size_t>(order[static_cast<size_t>(i)]);
      return loaded && listed < loaded->size() ? (*loaded)[listed].get() : nullptr;
    };
    signedVolume = ALaterFileRescalesBelowZero(fileCount, keptFile, pathOf, cancel);
    if (cancelled()) return kReadCancelled;
  }
  format.scalarType = signedVolume ? VTK_SHORT : VTK_UNSIGNED_SHORT;
  FileReading firstReading;
  if (int result = ReadingOf(first, format, firstReading); result != kReadOk) return result;

  const int slices = StudyInfo.SliceCount;
  int created = kReadOk;
  const int scalarType = format.scalarType;
  vtkSmartPointer<vtkImageData> volume = CreateVolume(slices, scalarType, created);
  SetCurrentVolume(volume);
  if (created != kReadOk) return created;
  auto* scalars = static_cast<std::uint16_t*>(volume->GetScalarPointer());
  if (firstScalar) *firstScalar = scalars;
  auto sliceAt = [&](int slice) {
    return scalars + static_cast<std::size_t>(slice) * format.sliceValues;
  };

  bool windowLowered = false;
  auto lowerWindowOnce = [&] {
    if (!windowLowered) CurrentWindowLevel.Center -= format.halfWindowWidth;
    windowLowered = true;
  };
  if (firstReading.corrected) lowerWindowOnce();

  if (frames >= 2) {
    ProgressPoster progress(notifyWindow, progressMessage, frames);
    ValueRange range;
    for (int j = 0; j < frames; ++j) {
      std::uint16_t* slice = sliceAt(frames - 1 - j);
      StoreSlice(slice, firstValues, static_cast<std::size_t>(j) * format.sliceValues,
                 format.sliceValues, format.pixelType, firstReading);
      range.Join(SliceRange(slice, format.sliceValues, scalarType));
      progress.OneMore();
    }
    KeepScalarRange(volume, range);
    return kReadOk;
  }

  ProgressPoster progress(notifyWindow, progressMessage, fileCount);
  StoreSlice(sliceAt(fileCount - 1), firstValues, 0, format.sliceValues, format.pixelType,
             firstReading);
  first.Close();
  progress.OneMore();
  std::vector<ValueRange> ranges(static_cast<size_t>(fileCount));
  ranges[0] = SliceRange(sliceAt(fileCount - 1), format.sliceValues, scalarType);
  if (fileCount == 1) {
    KeepScalarRange(volume, ranges[0]);
    return kReadOk;
  }

  // The other files are independent: decode them on several threads. The failure
  // reported is that of the earliest file, as a reading in order would report it.
  std::vector<int> results(static_cast<size_t>(fileCount), kReadOk);
  std::vector<char> corrected(static_cast<size_t>(fileCount), 0);
  std::atomic<int> earliestFailure{fileCount};
  ForEachItemInParallel(
      fileCount - 1, ReadThreadCount(fileCount - 1), [] { return std::make_unique<SliceWorker>(); },
      [&](std::unique_ptr<SliceWorker>& worker, int item) {
        const int i = item + 1;
        if (i > earliestFailure.load()) return;
        if (cancelled()) {
          results[static_cast<size_t>(i)] = kReadCancelled;
          for (int seen = earliestFailure.load();
               i < seen && !earliestFailure.compare_exchange_weak(seen, i);) {
          }
          return;
        }
        bool fileCorrected = false;
        std::uint16_t* slice = sliceAt(fileCount - 1 - i);
        const size_t listed = static_cast<size_t>(order[static_cast<size_t>(i)]);
        // Each file is taken by one thread only; it goes with its slice.
        const std::unique_ptr<CZeDcm> kept =
            loaded && listed < loaded->size() ? std::move((*loaded)[listed]) : nullptr;
        const int result =
            format.pixelType == kPixelU16 || format.pixelType == kPixelS16
                ? ReadSixteenBitSlice(*worker, kept.get(), pathOf(i), format, slice, fileCorrected)
                : ReadSliceThroughFileObject(worker->file, pathOf(i), format, slice, fileCorrected);
        if (result == kReadOk) {
          corrected[static_cast<size_t>(i)] = fileCorrected;
          ranges[static_cast<size_t>(i)] = SliceRange(slice, format.sliceValues, scalarType);
          progress.OneMore();
        } else {
          results[static_cast<size_t>(i)] = result;
          for (int seen = earliestFailure.load();
               i < seen && !earliestFailure.compare_exchange_weak(seen, i);) {
          }
        }
        worker->file.Close();
      });
  const int failedAt = earliestFailure.load();
  for (int i = 1; i < std::min(failedAt, fileCount); ++i)
    if (corrected[static_cast<size_t>(i)]) lowerWindowOnce();
  if (failedAt < fileCount) return results[static_cast<size_t>(failedAt)];
  ValueRange range;
  for (const ValueRange& slice : ranges) range.Join(slice);
  KeepScalarRange(volume, range);
  return kReadOk;
}

}  // namespace zect::zd
