/*
 * Reads phantom DICOM files back through DCMTK into plain structs, so tests can compare attributes
 * and pixels without touching the toolkit. The single-file reader copies the header first, then
 * has the dataset decompressed and copies its pixel words. The folder reader calls it for each
 * ".dcm" entry and sorts what could be read.
 */
#include "PhantomSeriesFile.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmjpeg/djdecode.h>

#include <algorithm>
#include <mutex>

namespace {

// The lookup's status is ignored: an absent attribute comes back as an empty string, and multiple
// values are joined by backslashes.
std::string Text(DcmDataset& data, const DcmTagKey& key) {
  OFString value;
  data.findAndGetOFStringArray(key, value);
  return value.c_str();
}

}  // namespace

bool ReadPhantomSeriesFile(const std::filesystem::path& path, PhantomSeriesFile& file) {
  static std::once_flag registered;
  // Registration is process-wide, so it runs once, ahead of the first decompression that needs it.
  std::call_once(registered, [] { DJDecoderRegistration::registerCodecs(); });
  DcmFileFormat format;
  if (format.loadFile(path.c_str()).bad()) return false;
  DcmDataset& data = *format.getDataset();
  // Names the syntax the file was stored in, not the explicit little endian form chosen below for
  // the pixels.
  file.transferSyntaxUid = DcmXfer(data.getOriginalXfer()).getXferID();
  file.sopClassUid = Text(data, DCM_SOPClassUID);
  file.sopInstanceUid = Text(data, DCM_SOPInstanceUID);
  file.studyUid = Text(data, DCM_StudyInstanceUID);
  file.seriesUid = Text(data, DCM_SeriesInstanceUID);
  file.modality = Text(data, DCM_Modality);
  file.seriesDescription = Text(data, DCM_SeriesDescription);
  file.patientName = Text(data, DCM_PatientName);
  file.patientId = Text(data, DCM_PatientID);
  // Read through a local so that a failed lookup leaves the number in the struct as it was, -1 by
  // default.
  Sint32 instance = -1;
  if (data.findAndGetSint32(DCM_InstanceNumber, instance).good()) file.instanceNumber = instance;
  for (unsigned long i = 0; i < 3; ++i)
    data.findAndGetFloat64(DCM_ImagePositionPatient, file.position[i], i);
  for (unsigned long i = 0; i < 6; ++i)
    data.findAndGetFloat64(DCM_ImageOrientationPatient, file.orientation[i], i);
  for (unsigned long i = 0; i < 2; ++i)
    data.findAndGetFloat64(DCM_PixelSpacing, file.pixelSpacing[i], i);
  for (unsigned long i = 0; i < 2; ++i)
    data.findAndGetFloat64(DCM_ImagerPixelSpacing, file.imagerPixelSpacing[i], i);
  data.findAndGetFloat64(DCM_SliceThickness, file.sliceThickness);
  data.findAndGetUint16(DCM_Rows, file.rows);
  data.findAndGetUint16(DCM_Columns, file.columns);
  data.findAndGetUint16(DCM_BitsAllocated, file.bitsAllocated);
  data.findAndGetUint16(DCM_BitsStored, file.bitsStored);
  data.findAndGetUint16(DCM_HighBit, file.highBit);
  data.findAndGetUint16(DCM_PixelRepresentation, file.pixelRepresentation);
  data.findAndGetFloat64(DCM_RescaleSlope, file.rescaleSlope);
  data.findAndGetFloat64(DCM_RescaleIntercept, file.rescaleIntercept);
  Float64 window = 0;
  // True only when both centre and width are readable; the values themselves are dropped.
  file.hasWindow = data.findAndGetFloat64(DCM_WindowCenter, window).good() &&
                   data.findAndGetFloat64(DCM_WindowWidth, window).good();
  // Must precede the pixel lookup, which needs uncompressed words. On failure the header fields
  // are already filled in although the result is false.
  if (data.chooseRepresentation(EXS_LittleEndianExplicit, nullptr).bad()) return false;
  const Uint16* words = nullptr;
  unsigned long count = 0;
  if (data.findAndGetUint16Array(DCM_PixelData, words, &count).bad() || words == nullptr)
    return false;
  // Copied because words points into the dataset, which dies with format on return.
  file.pixels.assign(words, words + count);
  return true;
}

std::vector<PhantomSeriesFile> ReadPhantomSeriesFolder(const std::filesystem::path& folder) {
  std::vector<PhantomSeriesFile> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".dcm") continue;
    PhantomSeriesFile file;
    // A file that fails to read is left out without notice, so callers should check the number of
    // entries returned.
    if (ReadPhantomSeriesFile(entry.path(), file)) files.push_back(std::move(file));
  }
  // Directory order is unspecified, hence the sort. Entries without an instance number keep -1 and
  // come before the numbered ones; equal numbers have no fixed order.
  std::sort(files.begin(), files.end(), [](const PhantomSeriesFile& a, const PhantomSeriesFile& b) {
    return a.instanceNumber < b.instanceNumber;
  });
  return files;
}
