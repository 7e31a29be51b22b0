/*
 * Fills DICOM datasets with the attributes and pixels of the phantom and saves them to disk. One
 * identity is meant to be made per study and passed for each of its files, so that they share UIDs
 * and times. Text attributes go through one helper that inserts tag and value pairs. Saving as
 * JPEG needs the encoders registered beforehand, as the dataset is compressed in memory before the
 * file is written.
 */
#include "tools/PhantomDicomFile.h"

#include "tools/PhantomOptions.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/dcmjpeg/djrplol.h>

#include <algorithm>
#include <ctime>
#include <iostream>

namespace {

// The cast matters where char is signed: the bytes of a UTF-8 multibyte character would be
// negative there and pass as smaller than 0x80.
bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// A tag listed twice ends up with its later value, since putAndInsertString replaces an existing
// element by default.
void PutPhantomTexts(DcmDataset& dataset, std::initializer_list<PhantomTextAttribute> attributes) {
  for (const PhantomTextAttribute& attribute : attributes)
    dataset.putAndInsertString(attribute.first, attribute.second.c_str());
}

std::string NewPhantomUid() {
  // A DICOM UID has at most 64 characters, so the buffer has room for it and the closing null.
  char uid[100];
  dcmGenerateUniqueIdentifier(uid, SITE_INSTANCE_UID_ROOT);
  return uid;
}

PhantomStudyIdentity NewPhantomStudyIdentity() {
  PhantomStudyIdentity identity;
  identity.studyUid = NewPhantomUid();
  identity.seriesUid = NewPhantomUid();
  identity.frameOfReferenceUid = NewPhantomUid();
  // Date and time come from a single clock reading, so they cannot fall on different sides of
  // midnight.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Large enough for the eight date digits or the six time digits with the closing null.
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  identity.date = text;
  std::strftime(text, sizeof text, "%H%M%S", &local);
  identity.time = text;
  return identity;
}

void PutPhantomStudyAttributes(DcmDataset& dataset, const PhantomOptions& options,
                               const PhantomStudyIdentity& identity, const char* modality,
                               const char* seriesDescription) {
  // Names given on the command line are UTF-8; plain ASCII stays in the default Latin-1 set.
  const bool ascii = IsAscii(options.patientName) && IsAscii(options.patientId);
  // The character set has to match the bytes that follow: ISO_IR 192 declares UTF-8, ISO_IR 100
  // Latin-1. The choice looks at patient name and ID alone, so a modality or series description
  // passed in must be plain ASCII. The referring physician is put in empty because DICOM wants the
  // attribute present even when its value is unknown.
  PutPhantomTexts(dataset, {
                               {DCM_SpecificCharacterSet, ascii ? "ISO_IR 100" : "ISO_IR 192"},
                               {DCM_PatientName, options.patientName},
                               {DCM_PatientID, options.patientId},
                               {DCM_PatientBirthDate, "19800101"},
                               {DCM_PatientSex, "O"},
                               {DCM_StudyInstanceUID, identity.studyUid},
                               {DCM_SeriesInstanceUID, identity.seriesUid},
                               {DCM_StudyDate, identity.date},
                               {DCM_StudyTime, identity.time},
                               {DCM_SeriesDate, identity.date},
                               {DCM_SeriesTime, identity.time},
                               {DCM_ContentDate, identity.date},
                               {DCM_ContentTime, identity.time},
                               {DCM_AccessionNumber, "PH0001"},
                               {DCM_StudyID, "1"},
                               {DCM_SeriesNumber, "1"},
                               {DCM_ReferringPhysicianName, ""},
                               {DCM_Modality, modality},
                               {DCM_SeriesDescription, seriesDescription},
                               {DCM_StudyDescription, "Synthetic dental phantom"},
                               {DCM_Manufacturer, "Tolvane"},
                               {DCM_ManufacturerModelName, "Synthetic Phantom"},
                           });
}

// The caller supplies rows times columns words, and both sizes must fit in 16 bits because they
// are narrowed for the header.
void PutPhantomPixels(DcmDataset& dataset, int rows, int columns, bool signedPixels,
                      const unsigned short* words) {
  dataset.putAndInsertUint16(DCM_SamplesPerPixel, 1);
  dataset.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
  dataset.putAndInsertUint16(DCM_Rows, static_cast<Uint16>(rows));
  dataset.putAndInsertUint16(DCM_Columns, static_cast<Uint16>(columns));
  dataset.putAndInsertUint16(DCM_BitsAllocated, 16);
  dataset.putAndInsertUint16(DCM_BitsStored, 16);
  // The high bit is counted from 0, so it is one less than the 16 bits stored.
  dataset.putAndInsertUint16(DCM_HighBit, 15);
  // 1 tells readers to take the words as two's complement: 0xFFFF is then -1 instead of 65535.
  dataset.putAndInsertUint16(DCM_PixelRepresentation, signedPixels ? 1 : 0);
  // Signed values go in as their 16-bit words too: DCMTK takes Pixel Data only as OB/OW.
  dataset.putAndInsertUint16Array(
      DCM_PixelData, words, static_cast<unsigned long>(rows) * static_cast<unsigned long>(columns));
}

void RegisterPhantomJpegEncoders() {
  // The initialiser of a local static runs once, even with several threads calling at the same
  // time, so repeated calls do not register the codecs again.
  static const bool registered = [] {
    DJEncoderRegistration::registerCodecs();
    return true;
  }();
  (void)registered;
}

// Encoding and writing fail with different results: EncodeFailed is returned before the file is
// opened for writing, FileWriteFailed when saving itself goes wrong.
PhantomWriteResult SavePhantomDicomFile(DcmFileFormat& file, const std::string& path,
                                        bool jpegLossless) {
  E_TransferSyntax syntax = EXS_LittleEndianExplicit;
  if (jpegLossless) {
    syntax = EXS_JPEGProcess14SV1;
    const DJ_RPLossless parameters(1, 0);  // predictor 1, point transform 0
    DcmDataset* dataset = file.getDataset();
    // The first call adds the compressed form of the pixels to the dataset, and the second
    // confirms that the whole dataset can be written in that syntax. Without a registered encoder
    // this is where it fails.
    if (dataset->chooseRepresentation(syntax, &parameters).bad() ||
        !dataset->canWriteXfer(syntax)) {
      std::cerr << "tolvane-phantom: cannot compress " << path << " as JPEG lossless\n";
      return PhantomWriteResult::EncodeFailed;
    }
  }
  // The syntax must be the one chosen above, so that the compressed pixels are what gets written.
  const OFCondition status = file.saveFile(path.c_str(), syntax);
  if (status.bad()) {
    std::cerr << "tolvane-phantom: cannot write " << path << ": " << status.text() << "\n";
    return PhantomWriteResult::FileWriteFailed;
  }
  return PhantomWriteResult::Ok;
}
