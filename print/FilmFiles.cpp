#include "print/FilmFiles.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <filesystem>
#include <system_error>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/shell/BmpFile.h"
#include "data/CZeDcm.h"
#include "data/DcmCodes.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"

using zect::zd::CZeDcm;

namespace {

// DICOM (group, element) as one number.
constexpr std::uint32_t Tag(std::uint32_t group, std::uint32_t element) {
  return (group << 16) | element;
}

bool ValidImage(const std::wstring& path, const std::int16_t* pixels, int columns, int rows) {
  return !path.empty() && pixels && columns > 0 && rows > 0 && columns <= 65535 &&
         rows <= 65535;
}

std::string Now(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

bool PutText(CZeDcm& dcm, std::uint32_t tag, const std::wstring& value) {
  return dcm.PutWideString(tag, value.c_str()) == zect::zd::kDcmOk;
}

std::string NewUid(const char* root) {
  char uid[100];
  return dcmGenerateUniqueIdentifier(uid, root);
}

// Every film is an instance of its own: a printer or archive that receives two films with
// the same UIDs keeps only one of them.
bool PutNewSeriesAndInstance(CZeDcm& dcm) {
  return dcm.PutString(Tag(0x0020, 0x000E), NewUid(SITE_SERIES_UID_ROOT).c_str()) ==
             zect::zd::kDcmOk &&
         dcm.PutString(Tag(0x0008, 0x0018), NewUid(SITE_INSTANCE_UID_ROOT).c_str()) ==
             zect::zd::kDcmOk;
}

// Text of a loaded template's element, trailing blanks removed; empty when absent.
std::wstring TemplateText(CZeDcm* dcm, std::uint32_t tag) {
  wchar_t text[256] = {};
  if (!dcm || dcm->GetWideString(tag, text, 256) != zect::zd::kDcmOk) return {};
  std::wstring value = text;
  value.erase(value.find_last_not_of(L' ') + 1);
  return value;
}

// The first of the values that is not empty.
std::wstring FirstOf(std::initializer_list<std::wstring> values) {
  for (const std::wstring& value : values)
    if (!value.empty()) return value;
  return {};
}

}  // namespace

bool LoadImageTemplate(CZeDcm& dcm, const std::wstring& path) {
  if (path.empty() || dcm.LoadHeader(path.c_str()) != zect::zd::kDcmOk) return false;
  DcmDataset* dataset = dcm.GetFileFormat() ? dcm.GetFileFormat()->getDataset() : nullptr;
  if (!dataset) return false;
  // Pixel data and everything that describes their encoding or their frames.
  for (unsigned long i = dataset->card(); i-- > 0;) {
    const DcmTagKey key = dataset->getElement(i)->getTag();
    if (key.getGroup() == 0x7FE0 || key == DCM_IconImageSequence || key == DCM_PixelDataProviderURL)
      delete dataset->remove(i);
  }
  bool hadFrames = false;
  for (const DcmTagKey& key :
       {DCM_NumberOfFrames, DCM_FrameIncrementPointer, DCM_SharedFunctionalGroupsSequence,
        DCM_PerFrameFunctionalGroupsSequence, DCM_DimensionOrganizationSequence,
        DCM_DimensionIndexSequence})
    hadFrames = dataset->findAndDeleteElement(key).good() || hadFrames;
  OFString sopClass;
  if (hadFrames || dataset->findAndGetOFString(DCM_SOPClassUID, sopClass).bad() ||
      sopClass.empty()) {
    if (dataset->putAndInsertString(DCM_SOPClassUID, UID_SecondaryCaptureImageStorage).bad())
      return false;
    if (!dataset->tagExistsWithValue(DCM_ConversionType) &&
        dataset->putAndInsertString(DCM_ConversionType, "WSD").bad())
      return false;
  }
  return true;
}

bool WriteStudyTemplate(const std::wstring& source, const std::wstring& target) {
  if (target.empty()) return false;
  CZeDcm dcm;
  if (LoadImageTemplate(dcm, source) &&
      dcm.SaveFile(target.c_str(), zect::zd::kTsExplicitLittle) == zect::zd::kDcmOk)
    return true;
  std::error_code error;
  std::filesystem::remove(std::filesystem::path(plat::NativePath(target)), error);
  return false;
}

bool WriteBmp32(const std::wstring& path, const std::uint8_t* buffer, int width, int height) {
  if (path.empty() || !buffer || width <= 0 || height <= 0) return false;
  BmpPixels bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bitsPerPixel = 32;
  bmp.bytesPerRow = static_cast<std::size_t>(width) * 4;
  bmp.rows.resize(bmp.bytesPerRow * static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row)
    std::memcpy(bmp.rows.data() + static_cast<std::size_t>(height - 1 - row) * bmp.bytesPerRow,
                buffer + static_cast<std::size_t>(row) * bmp.bytesPerRow, bmp.bytesPerRow);
  return WriteBmpFile(path, bmp);
}

bool WriteNewFilmDicomFile(const std::wstring& path, const std::int16_t* pixels, int windowWidth,
                           int windowCenter, int columns, int rows,
                           const std::wstring& studyTemplate) {
  if (!ValidImage(path, pixels, columns, rows)) return false;
  // The loaded study's own values: its template's, else its record's; the film's fixed
  // values only where it has none.
  CZeDcm study;
  CZeDcm* loaded =
      !studyTemplate.empty() && LoadImageTemplate(study, studyTemplate) ? &study : nullptr;
  const std::string date = Now("%Y%m%d");
  const std::string time = Now("%H%M%S");
  const std::string sex = plat::WideToAnsi(StudyInfo.PatientSex);
  const std::string birthDate = plat::WideToUtf8(
      FirstOf({TemplateText(loaded, 0x00100030), StudyInfo.BirthDate, L"20120101"}));
  const std::string age = plat::WideToUtf8(FirstOf({TemplateText(loaded, 0x00101010), L"001Y"}));
  const std::string weight = plat::WideToUtf8(FirstOf({TemplateText(loaded, 0x00101030), L"100"}));
  const std::wstring accession =
      FirstOf({TemplateText(loaded, 0x00080050), AccessionNumber, L"000"});
  const std::string studyUid = plat::WideToUtf8(
      FirstOf({TemplateText(loaded, 0x0020000D), plat::Utf8ToWide(NewUid(SITE_STUDY_UID_ROOT))}));
  zect::zd::NewImageArgs a;
  a.pixelMode = 1;  // 16-bit unsigned, pixel representation 0
  a.pixels = pixels;
  a.rows = static_cast<std::uint16_t>(rows);
  a.columns = static_cast<std::uint16_t>(columns);
  a.bitsAllocated = 16;
  a.bitsStored = 16;
  a.highBit = 15;
  a.date = date.c_str();
  a.time = time.c_str();
  a.modality = "CT";
  a.manufacturer = L"ORVEK";
  a.modelName = L"KV-R4471TPN";
  a.accessionNumber = accession.c_str();
  a.uidSuffix = "120119113298";
  a.instanceNumber = "0";
  a.studyDescription = L"";
  a.seriesDescription = L"";
  a.referringPhysician = L"";
  a.patientName = StudyInfo.PatientName.c_str();
  a.patientId = StudyInfo.PatientID.c_str();
  a.birthDate = birthDate.c_str();
  a.sex = sex.c_str();
  a.age = age.c_str();
  a.weight = weight.c_str();
  a.address = L"";
  a.telephone = L"";
  a.comments = L"";
  a.sliceThicknessMm = 0;
  a.kilovolts = 70;
  a.milliamperes = 5;
  a.sourceDetectorMm = 585;
  a.sourcePatientMm = 402.5;
  a.windowCenter = windowCenter;
  a.windowWidth = windowWidth;
  a.pixelSpacing = "0";
  a.studyInstanceUid = studyUid.c_str();
  a.sopClassUid = UID_SecondaryCaptureImageStorage;
  CZeDcm dcm;
  if (dcm.WriteImage(a) != zect::zd::kDcmOk || !PutNewSeriesAndInstance(dcm)) return false;
  // A film page has no one spacing in the patient: its cells are scaled each their own way.
  // Square pixels go without an aspect ratio.
  DcmDataset* dataset = dcm.GetFileFormat()->getDataset();
  dataset->findAndDeleteElement(DCM_PixelSpacing);
  dataset->findAndDeleteElement(DCM_PixelAspectRatio);
  // A Secondary Capture made on this workstation; values in the forms their types require
  // (an integer current, a laterality that is not known).
  const std::pair<std::uint32_t, const char*> capture[] = {
      {Tag(0x0008, 0x0064), "WSD"}, {Tag(0x0018, 0x1151), "5"}, {Tag(0x0020, 0x0060), ""}};
  for (const auto& [tag, value] : capture)
    if (dcm.PutString(tag, value) != zect::zd::kDcmOk) return false;
  // The study's own date, time, number and description, when the template has them.
  for (const std::uint32_t tag : {Tag(0x0008, 0x0020), Tag(0x0008, 0x0030), Tag(0x0020, 0x0010),
                                  Tag(0x0008, 0x0090), Tag(0x0008, 0x1030)}) {
    const std::wstring value = TemplateText(loaded, tag);
    if (!value.empty() && !PutText(dcm, tag, value)) return false;
  }
  return dcm.SaveFile(path.c_str(), zect::zd::kTsExplicitLittle) == zect::zd::kDcmOk;
}

bool WriteFilmDicomFile(const std::wstring& path, const std::int16_t* pixels, int windowWidth,
                        int windowCenter, int columns, int rows) {
  if (!ValidImage(path, pixels, columns, rows)) return false;
  CZeDcm dcm;
  if (!LoadImageTemplate(dcm, path))
    return WriteNewFilmDicomFile(path, pixels, windowWidth, windowCenter, columns, rows);
  const unsigned long count = static_cast<unsigned long>(columns) * static_cast<unsigned long>(rows);
  if (dcm.PutPixelDataS16(pixels, count) != zect::zd::kDcmOk) return false;
  const bool put = PutText(dcm, Tag(0x0028, 0x0010), std::to_wstring(rows)) &&
                   PutText(dcm, Tag(0x0028, 0x0011), std::to_wstring(columns)) &&
                   PutText(dcm, Tag(0x0028, 0x1051), std::to_wstring(windowWidth)) &&
                   PutText(dcm, Tag(0x0028, 0x1050), std::to_wstring(windowCenter)) &&
                   PutText(dcm, Tag(0x0010, 0x0010), StudyInfo.PatientName) &&
                   PutText(dcm, Tag(0x0010, 0x0020), StudyInfo.PatientID) &&
                   PutText(dcm, Tag(0x0010, 0x0040), StudyInfo.PatientSex);
  if (!put) return false;
  // The template's own pixel description (a CT's intercept of -1000, say) would shift every
  // grey of the film in any reader and printer.
  const std::pair<std::uint32_t, const char*> description[] = {
      {Tag(0x0028, 0x0002), "1"},  {Tag(0x0028, 0x0004), "MONOCHROME2"},
      {Tag(0x0028, 0x0100), "16"}, {Tag(0x0028, 0x0101), "16"},
      {Tag(0x0028, 0x0102), "15"}, {Tag(0x0028, 0x0103), "1"},
      {Tag(0x0028, 0x1053), "1"},  {Tag(0x0028, 0x1052), "0"}};
  for (const auto& [tag, value] : description)
    if (dcm.PutString(tag, value) != zect::zd::kDcmOk) return false;
  if (!PutNewSeriesAndInstance(dcm)) return false;
  // Whatever the template's transfer syntax, the film is written uncompressed: a lossy or
  // exotic syntax cannot be encoded again from the film's values.
  return dcm.SaveFile(path.c_str(), zect::zd::kTsExplicitLittle) == zect::zd::kDcmOk;
}
