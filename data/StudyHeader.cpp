/*
 * Turns the header of one loaded DICOM file into the study record, the window/level and a data
 * kind. The kind comes from a marker in the Series Description when there is one, otherwise from
 * Modality. Image size, spacing, patient, date and series fields follow in a fixed order, and the
 * first required field that is missing ends the reading with its own error code. Optional fields
 * fall back to a related tag, stay empty or leave the caller's value alone.
 */
#include "data/StudyHeader.h"

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/CZeDcm.h"
#include "data/DcmCodes.h"
#include "data/DicomImageTags.h"
#include "data/DicomTextField.h"
#include "data/SeriesReadError.h"

#include <array>
#include <cwctype>
#include <string>
#include <string_view>

namespace zect::zd {
namespace {

// Each tag packs the group in the upper 16 bits and the element in the lower 16, so 0x00280030 is
// (0028,0030).
constexpr std::uint32_t kSeriesDescription = 0x0008103E;
constexpr std::uint32_t kModality = 0x00080060;
constexpr std::uint32_t kImagerPixelSpacing = 0x00181164;
constexpr std::uint32_t kPixelSpacing = 0x00280030;
constexpr std::uint32_t kSliceThickness = 0x00180050;
constexpr std::uint32_t kPatientName = 0x00100010;
constexpr std::uint32_t kPatientId = 0x00100020;
constexpr std::uint32_t kBirthDate = 0x00100030;
constexpr std::uint32_t kSex = 0x00100040;
constexpr std::uint32_t kKvp = 0x00180060;
constexpr std::uint32_t kTubeCurrent = 0x00181151;
constexpr std::uint32_t kSeriesDate = 0x00080021;
constexpr std::uint32_t kStudyDate = 0x00080020;
constexpr std::uint32_t kSeriesTime = 0x00080031;
constexpr std::uint32_t kStudyTime = 0x00080030;
constexpr std::uint32_t kSeriesUid = 0x0020000E;
constexpr std::uint32_t kWindowCenter = 0x00281050;
constexpr std::uint32_t kWindowWidth = 0x00281051;

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  return true;
}

// Data kind by Modality; -1 when not recognised.
int KindFromModality(const std::wstring& modality, unsigned char& partialFlag) {
  // The whole text has to match apart from case, so "ct" is CT but "CT2" is not recognised. The
  // flag is only written for the two partial spellings; a 1 set earlier survives a plain CT.
  if (EqualsNoCase(modality, L"CT")) return kDataKindCT;
  if (EqualsNoCase(modality, L"PART-CT") || EqualsNoCase(modality, L"PART_CT")) {
    partialFlag = 1;
    return kDataKindCT;
  }
  for (const wchar_t* pan : {L"PAN", L"PA", L"Panorama", L"PX"})
    if (EqualsNoCase(modality, pan)) return kDataKindPanoramic;
  for (const wchar_t* ceph : {L"CE", L"CEP", L"CEPH", L"DX"})
    if (EqualsNoCase(modality, ceph)) return kDataKindCephalometric;
  return kDataKindUnknown;
}

// A positive value at `position` of `tag` (searching nested sequences), or 0.
double PositiveValue(CZeDcm& file, std::uint32_t tag, int position) {
  // Written as !(value > 0) so that NaN is turned down along with zero and negatives. Callers can
  // then treat 0 as "no usable value".
  double value = 0;
  if (file.GetFloat64(tag, &value, position, true, kVrDictionary) != kDcmOk || !(value > 0))
    return 0;
  return value;
}

// Eight characters are split 4-2-2, giving YYYY-MM-DD; text of another length, including empty,
// passes through unchanged.
std::wstring FormatDate(std::wstring date) {
  if (date.size() == 8) date = date.substr(0, 4) + L"-" + date.substr(4, 2) + L"-" + date.substr(6);
  return date;
}

// "142530" becomes "14:25:30". A time with a fraction, such as "142530.25", is not six characters
// long and stays as it is.
std::wstring FormatTime(std::wstring time) {
  if (time.size() == 6) time = time.substr(0, 2) + L":" + time.substr(2, 2) + L":" + time.substr(4);
  return time;
}

}  // namespace

// The search is case-sensitive, and the names must stay in the order of SeriesDescriptionKind
// because index + 1 is the result: "_zect__type=PAN_" matches index 2 and returns 3. "_type=CT_"
// cannot match inside "_type=PART_CT_", since the pattern includes the equals sign. If a text
// holds several patterns, the earliest name in the array wins.
int ClassifySeriesDescription(const wchar_t* description) {
  if (!description) return kDescriptionNone;
  const std::wstring_view text(description);
  if (text.find(L"_zect_") == std::wstring_view::npos) return kDescriptionNone;
  static const std::array<const wchar_t*, 5> kNames = {L"CT", L"PART_CT", L"PAN", L"CEPH", L"TMJ"};
  for (size_t i = 0; i < kNames.size(); ++i) {
    const std::wstring pattern = std::wstring(L"_type=") + kNames[i] + L"_";
    if (text.find(pattern) != std::wstring_view::npos) return static_cast<int>(i) + 1;
  }
  return kDescriptionNone;
}

// The order of the steps decides which code is returned when several fields are missing, and how
// much of the record is already written by then.
int ClassifyDicomImage(CZeDcm& file, unsigned char& partialFlag, StudyInfoRecord& study,
                       WindowLevel& windowLevel) {
  study.DataKind = kDataKindUnknown;
  const std::wstring description = ReadTrimmedText(file, kSeriesDescription);
  switch (ClassifySeriesDescription(description.c_str())) {
    case kDescriptionCT: study.DataKind = kDataKindCT; break;
    case kDescriptionPartCT:
      study.DataKind = kDataKindCT;
      partialFlag = 1;
      break;
    case kDescriptionPan: study.DataKind = kDataKindPanoramic; break;
    case kDescriptionCeph: study.DataKind = kDataKindCephalometric; break;
    // A TMJ description lands here too, so its kind is taken from Modality. Only an empty Modality
    // is an error; an unrecognised one leaves the kind unknown and the reading goes on.
    default: {
      const std::wstring modality = ReadTrimmedText(file, kModality);
      if (modality.empty()) return kReadNoModality;
      study.DataKind = KindFromModality(modality, partialFlag);
    }
  }

  std::uint16_t rows = 0;
  if (file.GetUint16(kTagRows, &rows) != kDcmOk) return kReadNoRows;
  study.Rows = rows;
  std::uint16_t columns = 0;
  if (file.GetUint16(kTagColumns, &columns) != kDcmOk) return kReadNoColumns;
  study.Columns = columns;

  // The second spacing value decides which tag is used, and the first is then read from that same
  // tag so the two never come from different tags. A missing first value or thickness takes the
  // second: with no Imager Pixel Spacing, a Pixel Spacing of 0.3 and 0.25 and no thickness, the
  // result is 0.3, 0.25 and 0.25.
  std::uint32_t spacingTag = kImagerPixelSpacing;
  double second = PositiveValue(file, kImagerPixelSpacing, 1);
  if (second == 0) {
    spacingTag = kPixelSpacing;
    second = PositiveValue(file, kPixelSpacing, 1);
    if (second == 0) return kReadNoSpacing;
  }
  double first = PositiveValue(file, spacingTag, 0);
  if (first == 0) first = second;
  double thickness = PositiveValue(file, kSliceThickness, 0);
  if (thickness == 0) thickness = second;
  study.PixelSpacing[0] = first;
  study.PixelSpacing[1] = second;
  study.SliceThickness = thickness;

  // Name and ID are required, and each is tested before it is moved into the record, so an empty
  // one does not overwrite the field. Birth date, sex, KVP and tube current may come back empty
  // without an error.
  std::wstring name = ReadTrimmedText(file, kPatientName);
  if (name.empty()) return kReadNoPatientName;
  study.PatientName = std::move(name);
  std::wstring id = ReadTrimmedText(file, kPatientId);
  if (id.empty()) return kReadNoPatientId;
  study.PatientID = std::move(id);
  study.BirthDate = FormatDate(ReadTrimmedText(file, kBirthDate));
  study.PatientSex = ReadTrimmedText(file, kSex);
  study.KVP = ReadTrimmedText(file, kKvp);
  study.TubeCurrent = ReadTrimmedText(file, kTubeCurrent);
  // The series date and time are preferred; those of the study stand in separately, so a series
  // date can be paired with a study time.
  std::wstring date = ReadTrimmedText(file, kSeriesDate);
  if (date.empty()) date = ReadTrimmedText(file, kStudyDate);
  study.SeriesDate = FormatDate(std::move(date));
  std::wstring time = ReadTrimmedText(file, kSeriesTime);
  if (time.empty()) time = ReadTrimmedText(file, kStudyTime);
  study.SeriesTime = FormatTime(std::move(time));

  std::wstring uid = ReadTrimmedText(file, kSeriesUid);
  if (uid.empty()) return kReadNoSeriesUid;
  study.SeriesInstanceUID = std::move(uid);

  // Center and width are independent: one that cannot be read keeps the value windowLevel already
  // had. Being last, they are untouched when an earlier step fails.
  double value = 0;
  if (file.GetFloat64(kWindowCenter, &value) == kDcmOk) windowLevel.Center = value;
  if (file.GetFloat64(kWindowWidth, &value) == kDcmOk) windowLevel.Width = value;
  return kReadOk;
}

int ClassifyDicomImage(CZeDcm& file, unsigned char& partialFlag) {
  return ClassifyDicomImage(file, partialFlag, StudyInfo, CurrentWindowLevel);
}

}  // namespace zect::zd
