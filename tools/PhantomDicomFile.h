#pragma once

#include "tools/PhantomWriteResult.h"

#include <initializer_list>
#include <string>
#include <utility>

class DcmDataset;
class DcmFileFormat;
class DcmTagKey;
struct PhantomOptions;

/// Identifiers and times shared by every file of one generated study.
struct PhantomStudyIdentity {
  std::string studyUid;
  std::string seriesUid;
  std::string frameOfReferenceUid;
  std::string date;  ///< YYYYMMDD
  std::string time;  ///< HHMMSS
};

/// A text attribute: tag and value (several values joined by backslashes).
using PhantomTextAttribute = std::pair<DcmTagKey, std::string>;

/// Puts text attributes in the given order.
void PutPhantomTexts(DcmDataset& dataset, std::initializer_list<PhantomTextAttribute> attributes);

/// New UIDs and the current local date and time.
PhantomStudyIdentity NewPhantomStudyIdentity();

/// Fresh DICOM UID (DCMTK's site root).
std::string NewPhantomUid();

/// Puts the patient, study and series attributes that every phantom file carries: character
/// set, patient name/ID/sex/birth date, study and series UIDs, dates, times, accession number,
/// modality, series description, manufacturer.
void PutPhantomStudyAttributes(DcmDataset& dataset, const PhantomOptions& options,
                               const PhantomStudyIdentity& identity, const char* modality,
                               const char* seriesDescription);

/// Puts the image pixel description of 16-bit greyscale pixels (MONOCHROME2, all 16 bits used)
/// and the 16-bit words themselves as Pixel Data.
void PutPhantomPixels(DcmDataset& dataset, int rows, int columns, bool signedPixels,
                      const unsigned short* words);

/// Registers DCMTK's JPEG encoders once per process.
void RegisterPhantomJpegEncoders();

/// Saves the file uncompressed (Explicit VR Little Endian) or, with jpegLossless, as JPEG
/// lossless process 14 selection value 1 (the encoders must be registered).
[[nodiscard]] PhantomWriteResult SavePhantomDicomFile(DcmFileFormat& file, const std::string& path,
                                                      bool jpegLossless);
