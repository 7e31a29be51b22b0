/*
 * Samples the phantom model slice by slice and saves each slice as its own CT file in the output
 * folder. Write first prepares what the slices share (folder, encoders, identity, UIDs, common
 * texts), then handles the slices in parallel, each with its own buffers and dataset. The slices
 * share one changing value, an atomic that keeps the first failure and makes slices not yet begun
 * return at once.
 */
#include "tools/PhantomSeriesWriter.h"

#include "tools/ParallelFor.h"
#include "tools/PhantomDicomFile.h"
#include "tools/PhantomModel.h"
#include "tools/PhantomOptions.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

namespace {

// Six significant digits: 0.25 stays 0.25 and 123.4567 becomes 123.457. The result is at most 13
// characters, within the 16 that a DICOM decimal string allows.
std::string DecimalText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace

// Model and options are held by reference and must outlive the writer. Write takes the grid from
// the model, not from the options.
PhantomSeriesWriter::PhantomSeriesWriter(const PhantomModel& model, const PhantomOptions& options)
    : model_(model), options_(options) {}

const char* PhantomSeriesWriter::SeriesDescription() {
  return "Dental CBCT phantom _zect_ _type=CT_";
}

// Padding to four digits makes names sort by instance number, up to 9999: 7 gives CT0007.dcm.
std::string PhantomSeriesWriter::FileName(int instanceNumber) {
  char name[32];
  std::snprintf(name, sizeof name, "CT%04d.dcm", instanceNumber);
  return name;
}

PhantomWriteResult PhantomSeriesWriter::Write() const {
  const std::filesystem::path folder(options_.outputFolder);
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  // A folder that already exists is no failure. The second test catches a path that names
  // something other than a folder.
  if (failure || !std::filesystem::is_directory(folder)) {
    std::cerr << "tolvane-phantom: cannot make the folder " << folder << "\n";
    return PhantomWriteResult::FolderFailed;
  }
  if (options_.jpegLossless) RegisterPhantomJpegEncoders();

  const PhantomGrid& grid = model_.Grid();
  const PhantomStudyIdentity identity = NewPhantomStudyIdentity();
  std::vector<std::string> instanceUids;
  // Drawn before the parallel part, so the slices only read the list and slice k gets the k-th
  // UID.
  for (int k = 0; k < grid.slices; ++k) instanceUids.push_back(NewPhantomUid());
  const std::string spacing = DecimalText(grid.spacingMm);
  const std::string pixelSpacing = spacing + "\\" + spacing;
  const std::string firstX = DecimalText(grid.XMm(0));
  const std::string firstY = DecimalText(grid.YMm(0));
  // Unsigned: the same stored words, read without a rescale, so every value lies 1000 higher
  // (no longer HU) and the window centre with them: the same window on the same tissue.
  const int intercept = options_.unsignedPixels ? 0 : kPhantomRescaleInterceptHu;
  // With an intercept of -1000 the centre is 1000 for signed output, and 1000 + 0 + 1000 = 2000
  // for unsigned.
  const std::string windowCentre = std::to_string(1000 + intercept - kPhantomRescaleInterceptHu);
  const char* rescaleType = options_.unsignedPixels ? "US" : "HU";

  // Holds a PhantomWriteResult as an int, with 0 for no failure, so PhantomWriteResult::Ok must
  // keep the value 0.
  std::atomic<int> firstFailure{0};
  RunInParallel(grid.slices, [&](int slice) {
    if (firstFailure != 0) return;
    std::vector<std::int16_t> hu(static_cast<size_t>(grid.VoxelsPerSlice()));
    model_.FillAxialSlice(slice, hu.data());
    std::vector<Uint16> stored(hu.size());
    // Subtracting the intercept gives the stored word: with -1000, HU -1000 becomes 0 and HU 2000
    // becomes 3000. A HU below the intercept would wrap round to a large word.
    for (size_t index = 0; index < hu.size(); ++index)
      stored[index] = static_cast<Uint16>(hu[index] - kPhantomRescaleInterceptHu);

    // Of 400 slices, slice 0 gets number 1, or 400 when reversed. The number also names the file,
    // while z still follows the slice.
    const int instance = options_.reverseInstanceOrder ? grid.slices - slice : slice + 1;
    const std::string z = DecimalText(grid.ZMm(slice));
    DcmFileFormat file;
    DcmDataset& data = *file.getDataset();
    PutPhantomStudyAttributes(data, options_, identity, "CT", SeriesDescription());
    PutPhantomTexts(data, {
                              {DCM_SOPClassUID, UID_CTImageStorage},
                              {DCM_SOPInstanceUID, instanceUids[static_cast<size_t>(slice)]},
                              {DCM_ImageType, "ORIGINAL\\PRIMARY\\AXIAL"},
                              {DCM_FrameOfReferenceUID, identity.frameOfReferenceUid},
                              {DCM_InstanceNumber, std::to_string(instance)},
                              {DCM_ImagePositionPatient, (firstX + "\\" + firstY + "\\" + z)},
                              {DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0"},
                              {DCM_SliceLocation, z},
                              {DCM_SliceThickness, spacing},
                              {DCM_PixelSpacing, pixelSpacing},
                              {DCM_PatientPosition, "HFS"},
                              {DCM_BodyPartExamined, "HEAD"},
                              {DCM_KVP, "90"},
                              {DCM_XRayTubeCurrent, "8"},
                              {DCM_RescaleIntercept, std::to_string(intercept)},
                              {DCM_RescaleSlope, "1"},
                              {DCM_RescaleType, rescaleType},
                              {DCM_WindowCenter, windowCentre},
                              {DCM_WindowWidth, "4000"},
                          });
    // Only the signedness flag differs between the two modes; words up to 32767 read the same
    // either way.
    PutPhantomPixels(data, grid.rows, grid.columns, !options_.unsignedPixels, stored.data());

    const std::string path = (folder / FileName(instance)).string();
    const PhantomWriteResult result = SavePhantomDicomFile(file, path, options_.jpegLossless);
    if (result != PhantomWriteResult::Ok) {
      // The exchange succeeds only while the atomic is still 0, so a later failure does not
      // replace the first. Files saved before it stay in the folder.
      int none = 0;
      firstFailure.compare_exchange_strong(none, static_cast<int>(result));
    }
  });
  return static_cast<PhantomWriteResult>(firstFailure.load());
}
