#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// What the tests read back from one written phantom file with DCMTK.
struct PhantomSeriesFile {
  std::string transferSyntaxUid;
  std::string sopClassUid, sopInstanceUid, studyUid, seriesUid;
  std::string modality, seriesDescription, patientName, patientId;
  int instanceNumber = -1;
  double position[3] = {0, 0, 0};
  double orientation[6] = {0, 0, 0, 0, 0, 0};
  double pixelSpacing[2] = {0, 0};
  double imagerPixelSpacing[2] = {0, 0};
  double sliceThickness = 0;
  std::uint16_t rows = 0, columns = 0, bitsAllocated = 0, bitsStored = 0, highBit = 0;
  std::uint16_t pixelRepresentation = 0;
  double rescaleSlope = 0, rescaleIntercept = 0;
  bool hasWindow = false;
  std::vector<std::uint16_t> pixels;  ///< decoded 16-bit words
};

/// Loads a file, decompressing JPEG pixel data; false when it cannot be read.
bool ReadPhantomSeriesFile(const std::filesystem::path& path, PhantomSeriesFile& file);

/// Reads every ".dcm" file of a folder; files come back sorted by instance number.
std::vector<PhantomSeriesFile> ReadPhantomSeriesFolder(const std::filesystem::path& folder);
