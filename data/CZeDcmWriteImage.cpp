/*
 * Builds a new image dataset from one argument structure. WriteImage checks the arguments, closes
 * what was open, picks the character set and then sends the elements before the pixels through an
 * ElementWriter, whose first failure turns later puts into no-ops and is asked for only at
 * checkpoints. Wide text is converted to the chosen code page, while narrow text goes in as given.
 * Pixel data comes last, and the object counts as loaded only once that has succeeded.
 */
#include "data/CZeDcm.h"

#include "data/CodePageText.h"
#include "data/DicomCharacterSet.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <cstdio>
#include <string>
#include <strings.h>

namespace zect::zd {
namespace {

// Output beyond 63 characters is cut off, because snprintf keeps the terminating zero inside the
// buffer.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Puts elements in order; remembers the first failure.
class ElementWriter {
 public:
  ElementWriter(DcmDataset& dataset, int codePage) : dataset_(dataset), codePage_(codePage) {}
  // OFTrue replaces an element already present, so a tag put twice keeps the later value.
  void Text(const DcmTagKey& key, const std::string& value) {
    if (ok_ && dataset_.putAndInsertString(DcmTag(key), value.c_str(), OFTrue).bad()) ok_ = false;
  }
  // The value must not be null, since it becomes a string view whose length is found by scanning
  // for the terminator.
  void Wide(const DcmTagKey& key, const wchar_t* value) {
    Text(key, WideToNarrow(value, codePage_));
  }
  void Us(const DcmTagKey& key, Uint16 value) {
    if (ok_ && dataset_.putAndInsertUint16(key, value).bad()) ok_ = false;
  }
  bool Ok() const { return ok_; }

 private:
  DcmDataset& dataset_;
  int codePage_;
  bool ok_ = true;
};

// Tests pointers for null only, so empty strings pass. Members for which WriteImage has a fallback
// or its own test, such as characterSet or institutionName, are not listed; a new pointer used
// there unguarded belongs here.
bool RequiredPresent(const NewImageArgs& a) {
  const void* required[] = {a.pixels,
                            a.instanceNumber,
                            a.accessionNumber,
                            a.date,
                            a.time,
                            a.modality,
                            a.manufacturer,
                            a.modelName,
                            a.studyDescription,
                            a.seriesDescription,
                            a.referringPhysician,
                            a.uidSuffix,
                            a.patientName,
                            a.patientId,
                            a.birthDate,
                            a.sex,
                            a.age,
                            a.weight,
                            a.address,
                            a.telephone,
                            a.comments,
                            a.pixelSpacing};
  for (const void* p : required)
    if (!p) return false;
  return a.rows != 0 && a.columns != 0 && (a.bitsAllocated == 8 || a.bitsAllocated == 16);
}

}  // namespace

int CZeDcm::WriteImage(const NewImageArgs& a) {
  // Runs before Close, so an argument refused here leaves the open file as it was.
  if (!RequiredPresent(a)) return kDcmBadArgument;
  Close();
  DcmDataset* dataset = FileFormat ? FileFormat->getDataset() : nullptr;
  if (!dataset) return kDcmFileError;
  // Case is ignored, so "ct" also gets the slice elements below.
  const bool ct = strcasecmp(a.modality, "CT") == 0;

  const char* characterSet = a.characterSet ? a.characterSet : "ISO_IR 192";
  CharacterSetIndex = FindCharacterSetRow(characterSet);
  // Rows 1 and 11 to 16 go on. "ISO_IR 100" is row 2 and is refused, as is a value with no known
  // term (row 0); CharacterSetIndex keeps the refused row.
  if (CharacterSetIndex != 1 && CharacterSetIndex < 11) return kDcmBadCharacterSet;
  ElementWriter put(*dataset, CharacterSetCodePage(CharacterSetIndex));

  // The series and image UIDs extend this one: for study UID U and instance number 3 they are U.0
  // and U.0.3, so images sharing U need different instance numbers.
  const std::string studyUid =
      a.studyInstanceUid ? a.studyInstanceUid : std::string("1.9.0.415.0.519.551.") + a.uidSuffix;
  put.Text(DCM_SpecificCharacterSet, characterSet);
  put.Text(DCM_StudyInstanceUID, studyUid);
  put.Text(DCM_SeriesInstanceUID, studyUid + ".0");
  put.Text(DCM_SOPInstanceUID, studyUid + ".0." + a.instanceNumber);
  put.Text(DCM_ImageType, a.imageType ? a.imageType : "ORIGINAL\\PRIMARY");
  put.Text(DCM_SOPClassUID, a.sopClassUid ? a.sopClassUid : "");
  put.Text(DCM_StudyDate, a.date);
  put.Text(DCM_SeriesDate, a.date);
  put.Text(DCM_StudyTime, a.time);
  put.Text(DCM_SeriesTime, a.time);
  put.Text(DCM_Modality, a.modality);
  put.Wide(DCM_AccessionNumber, a.accessionNumber);
  put.Wide(DCM_Manufacturer, a.manufacturer);
  put.Wide(DCM_ReferringPhysicianName, a.referringPhysician);
  put.Wide(DCM_StudyDescription, a.studyDescription);
  put.Wide(DCM_SeriesDescription, a.seriesDescription);
  put.Wide(DCM_ManufacturerModelName, a.modelName);
  if (a.institutionName) put.Wide(DCM_InstitutionName, a.institutionName);
  if (a.departmentName) put.Wide(DCM_InstitutionalDepartmentName, a.departmentName);
  put.Wide(DCM_PatientName, a.patientName);
  put.Wide(DCM_PatientID, a.patientId);
  put.Wide(DCM_PatientAddress, a.address);
  put.Wide(DCM_PatientTelephoneNumbers, a.telephone);
  put.Wide(DCM_PatientComments, a.comments);
  put.Text(DCM_PatientBirthDate, a.birthDate);
  put.Text(DCM_PatientSex, a.sex);
  put.Text(DCM_PatientAge, a.age);
  put.Text(DCM_PatientWeight, a.weight);
  if (ct) put.Text(DCM_SliceThickness, Format("%.4f", a.sliceThicknessMm));
  put.Text(DCM_KVP, Format("%.1f", a.kilovolts));
  put.Text(DCM_DistanceSourceToDetector, Format("%.1f", a.sourceDetectorMm));
  put.Text(DCM_DistanceSourceToPatient, Format("%.1f", a.sourcePatientMm));
  put.Text(DCM_XRayTubeCurrent, Format("%.1f", a.milliamperes));
  put.Text(DCM_AcquiredImageAreaDoseProduct,
           Format("%f", LookupDoseAreaProduct(static_cast<float>(a.kilovolts),
                                              static_cast<float>(a.milliamperes))));
  put.Text(DCM_StudyID, "0");
  put.Text(DCM_SeriesNumber, "0");
  put.Text(DCM_InstanceNumber, a.instanceNumber);
  if (ct) {
    if (a.sliceLocation) put.Text(DCM_SliceLocation, a.sliceLocation);
    // The fallbacks place the slice at the origin, with its rows along +x and its columns along
    // +y.
    put.Text(DCM_ImagePositionPatient,
             a.imagePosition ? a.imagePosition : "0.0000\\0.0000\\0.0000");
    put.Text(DCM_ImageOrientationPatient,
             a.imageOrientation ? a.imageOrientation : "1.0\\0.0\\0.0\\0.0\\1.0\\0.0");
    put.Text(DCM_PatientPosition, a.patientPosition ? a.patientPosition : "HFS");
    put.Text(DCM_PatientOrientation, a.patientOrientation ? a.patientOrientation : "L\\P");
  } else {
    put.Text(DCM_PatientOrientation, a.patientOrientation ? a.patientOrientation : "L\\F");
  }
  put.Text(DCM_SamplesPerPixel, "1");
  put.Text(DCM_PhotometricInterpretation, a.photometric ? a.photometric : "MONOCHROME2");
  put.Us(DCM_Rows, a.rows);
  put.Us(DCM_Columns, a.columns);
  put.Text(DCM_PixelSpacing, a.pixelSpacing);
  put.Text(DCM_PixelAspectRatio, "1");
  put.Us(DCM_BitsAllocated, a.bitsAllocated);
  put.Us(DCM_BitsStored, a.bitsStored);
  put.Us(DCM_HighBit, a.highBit);
  put.Text(DCM_WindowCenter, Format("%.1f", a.windowCenter));
  put.Text(DCM_WindowWidth, Format("%.1f", a.windowWidth));
  // Reports a failure of any put so far, ahead of the pixel mode check.
  if (!put.Ok()) return kDcmPutFailed;
  if (a.pixelMode < 0 || a.pixelMode > 2) return kDcmBadArgument;
  // Mode 2 marks the samples as signed; modes 0 and 1 mark them as unsigned.
  put.Us(DCM_PixelRepresentation, a.pixelMode == 2 ? 1 : 0);
  if (!put.Ok()) return kDcmPutFailed;

  // The size follows bitsAllocated, while pixelMode picks the element type: 512 x 512 at 16 bits
  // is 4194304 bits, passed as 262144 words or, in mode 0, as 524288 bytes. The caller's buffer
  // must hold that much.
  const unsigned long bits = static_cast<unsigned long>(a.bitsAllocated) * a.rows * a.columns;
  const OFCondition pixels =
      a.pixelMode == 0 ? dataset->putAndInsertUint8Array(
                             DCM_PixelData, static_cast<const Uint8*>(a.pixels), bits / 8)
                       : dataset->putAndInsertUint16Array(
                             DCM_PixelData, static_cast<const Uint16*>(a.pixels), bits / 16);
  if (pixels.bad()) return kDcmPixelWriteFailed;
  // Set only after the last step that can fail; the 2 below is explicit little endian in the
  // program's own codes.
  Loaded = true;
  TransferSyntax = 2;
  return kDcmOk;
}

}  // namespace zect::zd
