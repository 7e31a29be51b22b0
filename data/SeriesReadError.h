#pragma once
// Result codes of the series reader (0 success); every other code fails the read.

namespace zect::zd {

enum SeriesReadError : int {
  kReadOk = 0,
  kReadNoLister = 71,         ///< no lister or no folder
  kReadEmptyFolder = 77,      ///< the folder lists no entry
  kReadTablesDisagree = 161,  ///< per-file tables of unequal length
  kReadNoModality = 292,
  kReadNoRows = 332,
  kReadNoColumns = 342,
  kReadNoSpacing = 359,
  kReadNoPatientName = 387,
  kReadNoPatientId = 399,
  kReadNoSeriesUid = 455,
  kReadVolumeExists = 541,  ///< a volume still exists, or no lister or folder
  kReadEmptyOrder = 547,
  kReadFileFailed = 575,  ///< a file of the series cannot be loaded
  kReadBadBitsAllocated = 624,
  kReadNoPixelData = 673,
  kReadPixelCountMismatch = 682,  ///< another number of pixel values than expected
  kReadNoScalarMemory = 808,
  kReadAllocationFailed = 813,
  kReadFramesDoNotDivide = 826,
  kReadFolderNotListed = 876,  ///< thread exit code; UM_DATA_DIR_FAILED
  kReadListingEmpty = 890,
  kReadOrderEmpty = 900,
  kReadCancelled = 901,  ///< the caller cancelled the read; no result message is posted
};

}  // namespace zect::zd
