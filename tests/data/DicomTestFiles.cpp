/*
 * Writes small CT images as DICOM files for tests and finds the sample files of an installed
 * pydicom. WriteImage fills a data set with usable defaults, then applies the caller's changes,
 * adds the pixels and converts to the wanted transfer syntax before saving. The order matters,
 * since a later step replaces what an earlier one wrote. Bytes16 turns plain numbers into the byte
 * form that 16-bit pixels are passed in.
 */
#include "DicomTestFiles.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <cstdlib>
#include <unistd.h>

namespace testfiles {

// Low byte first: 258 (0x0102) becomes 02 01. Negative values keep their two's complement bits, so
// -1 becomes FF FF, and anything beyond 16 bits is cut off.
std::vector<std::uint8_t> Bytes16(const std::vector<int>& values) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(values.size() * 2);
  for (int v : values) {
    const auto word = static_cast<std::uint16_t>(v);
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  return bytes;
}

bool WriteImage(const std::filesystem::path& path, const TestImage& image, E_TransferSyntax xfer) {
  DcmFileFormat file;
  DcmDataset* ds = file.getDataset();
  ds->putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
  ds->putAndInsertString(DCM_SOPInstanceUID,
                         ("1.2.826.0.1.3680043.9.7.1." + std::to_string(std::rand())).c_str());
  ds->putAndInsertString(DCM_PatientName, "Test^Patient");
  ds->putAndInsertString(DCM_PatientID, "P1");
  ds->putAndInsertString(DCM_Modality, "CT");
  // The same in each file unless the caller overrides it, so images written one by one form a
  // single series.
  ds->putAndInsertString(DCM_SeriesInstanceUID, "1.2.826.0.1.3680043.9.7.100");
  ds->putAndInsertString(DCM_PixelSpacing, "0.5\\0.5");
  ds->putAndInsertString(DCM_SliceThickness, "1.0");
  ds->putAndInsertUint16(DCM_SamplesPerPixel, 1);
  ds->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
  ds->putAndInsertUint16(DCM_Rows, image.rows);
  ds->putAndInsertUint16(DCM_Columns, image.columns);
  ds->putAndInsertUint16(DCM_BitsAllocated, image.bitsAllocated);
  ds->putAndInsertUint16(DCM_BitsStored, image.bitsAllocated);
  ds->putAndInsertUint16(DCM_HighBit, static_cast<Uint16>(image.bitsAllocated - 1));
  ds->putAndInsertUint16(DCM_PixelRepresentation, image.pixelRepresentation);
  // A single-frame image goes without the element altogether.
  if (image.frames >= 2)
    ds->putAndInsertString(DCM_NumberOfFrames, std::to_string(image.frames).c_str());
  for (const auto& [key, value] : image.elements) {
    // An empty value takes the element out. remove hands over ownership, hence the delete, which
    // does nothing when the tag was absent.
    if (value.empty())
      delete ds->remove(key);
    else
      ds->putAndInsertString(DcmTag(key), value.c_str());
  }
  // These stay in the file with no value, unlike the elements removed above.
  for (const DcmTagKey& key : image.emptyElements) ds->putAndInsertString(DcmTag(key), "");
  std::vector<std::uint8_t> bytes = image.pixelBytes;
  // Without given pixels the image is all zero: 4 rows of 4 columns at 16 bits and one frame make
  // 32 bytes. The size comes from the struct's fields, so overriding Rows through elements changes
  // the header but not the pixel data.
  if (bytes.empty())
    bytes.assign(static_cast<size_t>(image.rows) * image.columns * (image.bitsAllocated / 8) *
                     static_cast<size_t>(image.frames),
                 0);
  // DCMTK takes 16-bit pixels as words, so the count is half the number of bytes.
  if (image.bitsAllocated == 16)
    ds->putAndInsertUint16Array(DCM_PixelData, reinterpret_cast<const Uint16*>(bytes.data()),
                                bytes.size() / 2);
  else
    ds->putAndInsertUint8Array(DCM_PixelData, bytes.data(), bytes.size());
  // The data set is already in explicit little endian form. Another syntax must be converted to
  // first, and a compressed one needs its encoder registered by the caller; if that fails, no file
  // is written.
  if (xfer != EXS_LittleEndianExplicit && ds->chooseRepresentation(xfer, nullptr).bad())
    return false;
  return file.saveFile(path.c_str(), xfer).good();
}

std::filesystem::path PydicomFiles() {
  const std::filesystem::path folder = "/usr/lib/python3/dist-packages/pydicom/data/test_files";
  // One known sample stands for the whole folder; an empty path tells the caller that the samples
  // are not installed.
  return std::filesystem::exists(folder / "CT_small.dcm") ? folder : std::filesystem::path();
}

}  // namespace testfiles
