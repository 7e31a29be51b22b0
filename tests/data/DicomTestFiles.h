#pragma once
// Small DICOM files written with DCMTK for the tests, and a private temp folder.
#include <dcmtk/dcmdata/dctagkey.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include "support/ScratchFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testfiles {

/// A grey-scale image; defaults make a valid CT slice of 16 x 16 signed values.
struct TestImage {
  std::uint16_t rows = 16;
  std::uint16_t columns = 16;
  std::uint16_t bitsAllocated = 16;
  std::uint16_t pixelRepresentation = 1;
  int frames = 1;  ///< written as Number of Frames when 2 or more
  /// Elements put after the defaults; an empty value removes the element.
  std::vector<std::pair<DcmTagKey, std::string>> elements;
  std::vector<DcmTagKey> emptyElements;  ///< put after elements, present with no value
  std::vector<std::uint8_t> pixelBytes;  ///< little-endian; empty: zeros
};

/// 16-bit values as little-endian bytes.
std::vector<std::uint8_t> Bytes16(const std::vector<int>& values);

/// Writes the image; false when DCMTK refuses.
bool WriteImage(const std::filesystem::path& path, const TestImage& image,
                E_TransferSyntax xfer = EXS_LittleEndianExplicit);

/// A fresh folder under the system temp folder, removed on destruction.
class TempFolder : public ScratchFolder {
 public:
  TempFolder() : ScratchFolder("tolvane-data") {}
  std::wstring WidePath() const { return Path().wstring(); }
};

/// The pydicom test file folder, or empty when absent.
std::filesystem::path PydicomFiles();

}  // namespace testfiles
