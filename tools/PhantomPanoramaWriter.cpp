/*
 * Wraps a finished panoramic image in a single DICOM dataset and saves it. Write derives a display
 * window from the darkest and brightest values, adds the study attributes, the image attributes
 * and then the pixels, and returns the result of the save unchanged.
 */
#include "tools/PhantomPanoramaWriter.h"

#include "tools/PanoramaImage.h"
#include "tools/PhantomDicomFile.h"
#include "tools/PhantomOptions.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <algorithm>
#include <cstdio>

// Both arguments are kept as references, so they must outlive the writer.
PhantomPanoramaWriter::PhantomPanoramaWriter(const PanoramaImage& image,
                                             const PhantomOptions& options)
    : image_(image), options_(options) {}

const char* PhantomPanoramaWriter::SeriesDescription() {
  return "Dental panoramic phantom _zect_ _type=PAN_";
}

PhantomWriteResult PhantomPanoramaWriter::Write() const {
  if (options_.jpegLossless) RegisterPhantomJpegEncoders();
  const PhantomStudyIdentity identity = NewPhantomStudyIdentity();
  const std::string instanceUid = NewPhantomUid();
  char spacing[64];
  // DICOM separates the row and column spacing with a backslash; 0.25 mm becomes 0.25\0.25.
  std::snprintf(spacing, sizeof spacing, "%.6g\\%.6g", image_.spacingMm, image_.spacingMm);
  const auto [low, high] = std::minmax_element(image_.values.begin(), image_.values.end());
  // For an empty image minmax_element returns the end iterator, which must not be dereferenced, so
  // both limits fall back to 0.
  const int lowest = image_.values.empty() ? 0 : *low;
  const int highest = image_.values.empty() ? 0 : *high;

  DcmFileFormat file;
  DcmDataset& data = *file.getDataset();
  PutPhantomStudyAttributes(data, options_, identity, "PX", SeriesDescription());
  // The window spans the image's own range: values from 100 to 300 give centre 200 and width 200.
  // A flat image would give width 0, so the width is held at 1 or more. Patient Orientation L\F
  // states that rows run towards the patient's left and columns towards the feet, so the image
  // must be laid out that way.
  PutPhantomTexts(data, {
                            {DCM_SOPClassUID, UID_DigitalXRayImageStorageForPresentation},
                            {DCM_SOPInstanceUID, instanceUid},
                            {DCM_ImageType, "ORIGINAL\\PRIMARY"},
                            {DCM_PresentationIntentType, "FOR PRESENTATION"},
                            {DCM_InstanceNumber, "1"},
                            {DCM_PatientOrientation, "L\\F"},
                            {DCM_BodyPartExamined, "JAW"},
                            {DCM_KVP, "70"},
                            {DCM_XRayTubeCurrent, "10"},
                            {DCM_PixelSpacing, spacing},
                            {DCM_ImagerPixelSpacing, spacing},
                            {DCM_RescaleIntercept, "0"},
                            {DCM_RescaleSlope, "1"},
                            {DCM_RescaleType, "US"},
                            {DCM_WindowCenter, std::to_string((lowest + highest) / 2)},
                            {DCM_WindowWidth, std::to_string(std::max(1, highest - lowest))},
                        });
  PutPhantomPixels(data, image_.rows, image_.columns, false, image_.values.data());
  return SavePhantomDicomFile(file, options_.panoramaFile, options_.jpegLossless);
}
