/*
 * Turns one DICOM file into signed 16-bit film pixels with a matching window and patient texts,
 * and joins those texts into the film's caption. Header values are checked first, because they
 * decide how the pixels are read and how many there must be. The window is then converted to
 * stored values and moves with the pixels if they are shifted. A failure in any of these steps
 * returns a fresh image holding only the error text, while unreadable patient texts merely stay
 * empty.
 */
#include "print/FilmDicomImport.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <filesystem>

#include "data/CZeDcm.h"
#include "data/DicomRescale.h"
#include "platform/core/Paths.h"

using zect::zd::CZeDcm;
using zect::zd::kDcmOk;

namespace {

constexpr std::uint32_t kRows = 0x00280010;
constexpr std::uint32_t kColumns = 0x00280011;
constexpr std::uint32_t kBitsAllocated = 0x00280100;
constexpr std::uint32_t kPixelRepresentation = 0x00280103;
constexpr std::uint32_t kWindowCenter = 0x00281050;
constexpr std::uint32_t kWindowWidth = 0x00281051;
constexpr std::uint32_t kPatientName = 0x00100010;
constexpr std::uint32_t kPatientId = 0x00100020;
constexpr std::uint32_t kPatientSex = 0x00100040;
constexpr std::uint32_t kSeriesDate = 0x00080021;
constexpr std::uint32_t kStudyDate = 0x00080020;
constexpr std::uint32_t kAccessionNumber = 0x00080050;
constexpr int kPatientTextLength = 128;

FilmDicomImage Failed(const wchar_t* message) {
  FilmDicomImage image;
  image.error = message;
  return image;
}

// At most 128 characters, trailing white space removed; empty when it cannot be read.
std::wstring PatientText(CZeDcm& dcm, std::uint32_t tag, bool* found = nullptr) {
  wchar_t text[kPatientTextLength + 1] = {};
  const bool ok = dcm.GetWideString(tag, text, kPatientTextLength + 1) == kDcmOk;
  // Tells a failed read apart from a blank value, since both return an empty string.
  if (found) *found = ok;
  std::wstring value = ok ? text : L"";
  while (!value.empty() && std::iswspace(value.back())) value.pop_back();
  return value;
}

}  // namespace

FilmDicomImage ReadFilmDicomImage(const std::wstring& path) {
  std::error_code error;
  // The error_code overload does not throw on a file system error; it returns false, so that also
  // counts as a missing path.
  if (path.empty() || !std::filesystem::exists(plat::NativePath(path), error))
    return Failed(L"路径不存在！");
  CZeDcm dcm;
  if (dcm.LoadFile(path.c_str()) != kDcmOk) return Failed(L"载入DCM图像出错！");
  std::uint16_t rows = 0, columns = 0, bits = 0, representation = 0;
  double centre = 0, width = 0;
  if (dcm.GetUint16(kRows, &rows) != kDcmOk) return Failed(L"读入dcm行数据出错！");
  if (dcm.GetUint16(kColumns, &columns) != kDcmOk) return Failed(L"读入dcm列数据出错！");
  if (dcm.GetFloat64(kWindowCenter, &centre) != kDcmOk) return Failed(L"读入dcm的窗位信息时出错！");
  if (dcm.GetFloat64(kWindowWidth, &width) != kDcmOk) return Failed(L"读入dcm的窗宽信息时出错！");
  if (dcm.GetUint16(kBitsAllocated, &bits) != kDcmOk || (bits != 8 && bits != 16))
    return Failed(L"读入dcm的Bits Allocated参数时出错！");
  if (dcm.GetUint16(kPixelRepresentation, &representation) != kDcmOk)
    return Failed(L"读入dcm的Pixel Representation参数时出错！");

  // Widened before multiplying: 65535 x 65535 would overflow int.
  const std::size_t expected = static_cast<std::size_t>(rows) * columns;
  FilmDicomImage image;
  unsigned long count = 0;
  if (bits == 8) {
    std::uint8_t* values = nullptr;
    if (dcm.GetPixelData8(&values, &count) != kDcmOk || !values || count == 0)
      return Failed(L"读入dcm的像素信息时出错！");
    // An odd number of 8-bit values is stored with one pad byte.
    if (count == expected + 1 && expected % 2 == 1) count = static_cast<unsigned long>(expected);
    // A 3 x 3 image passes with 9 values, or with 10 after the trim above. Zero rows or columns
    // fail here too, as count is at least 1.
    if (count != expected) return Failed(L"dcm数据长度与宽高不匹配！");
    image.pixels.resize(count);
    for (unsigned long i = 0; i < count; ++i)
      image.pixels[i] = representation == 1 ? static_cast<std::int8_t>(values[i]) : values[i];
  } else {
    std::uint16_t* values = nullptr;
    if (dcm.GetPixelData16(&values, &count) != kDcmOk || !values || count == 0)
      return Failed(L"读入dcm的像素信息时出错！");
    if (count != expected) return Failed(L"dcm数据长度与宽高不匹配！");
    // Keeps the bit patterns: an unsigned 40000 becomes -25536 for now and is put right by the
    // shift below.
    image.pixels.assign(values, values + count);
  }

  // The window is given in output units; the film works on stored values.
  const zect::zd::Rescale rescale = zect::zd::RescaleOf(dcm);
  // Inverts output = stored x slope + intercept. With slope 2 and intercept -1000, centre 400 and
  // width 800 become 700 and 400. The width takes the slope's magnitude, so a negative slope
  // cannot make it negative.
  centre = (centre - rescale.intercept) / rescale.slope;
  width = width / std::fabs(rescale.slope);
  // Unsigned 16-bit values above 32767 would wrap to negative ones: move the whole range
  // (and the window with it) down instead.
  if (bits == 16 && representation == 0) {
    const std::uint16_t* values = reinterpret_cast<const std::uint16_t*>(image.pixels.data());
    if (std::any_of(values, values + image.pixels.size(), [](std::uint16_t v) { return v > 32767; })) {
      // 0 becomes -32768, 40000 becomes 7232 and 65535 becomes 32767. Order and distances are
      // kept, so the width needs no change.
      for (std::int16_t& v : image.pixels)
        v = static_cast<std::int16_t>(static_cast<int>(static_cast<std::uint16_t>(v)) - 32768);
      centre -= 32768;
    }
  }
  // A window the film cannot map (not a finite number, beyond any stored value, narrower
  // than one value) is refused as one that cannot be read.
  constexpr double kWindowLimit = 1e9;
  // Must precede the casts to int below, which are undefined for NaN or values outside int's
  // range.
  if (!std::isfinite(centre) || std::fabs(centre) > kWindowLimit)
    return Failed(L"读入dcm的窗位信息时出错！");
  if (!std::isfinite(width) || width < 1 || width > kWindowLimit)
    return Failed(L"读入dcm的窗宽信息时出错！");
  image.columns = columns;
  image.rows = rows;
  image.windowWidth = static_cast<int>(width);
  image.windowCenter = static_cast<int>(centre);

  image.patientName = PatientText(dcm, kPatientName);
  image.patientId = PatientText(dcm, kPatientId);
  image.patientSex = PatientText(dcm, kPatientSex);
  bool seriesDate = false;
  image.examDate = PatientText(dcm, kSeriesDate, &seriesDate);
  // Used only when the series date cannot be read; one that reads as blank leaves the exam date
  // empty.
  if (!seriesDate) image.examDate = PatientText(dcm, kStudyDate);
  // YYYYMMDD becomes YYYY-MM-DD; inserting at 6 first keeps position 4 valid. Other lengths stay
  // as read.
  if (image.examDate.size() == 8) {
    image.examDate.insert(6, L"-");
    image.examDate.insert(4, L"-");
  }
  image.accessionNumber = PatientText(dcm, kAccessionNumber);
  return image;
}

// Name A, ID 7 and sex M give "A/7/M". Each slash belongs to the field before it, so an empty
// field leaves no doubled slash, but a missing sex leaves a trailing one.
std::wstring FilmPatientInfoText(const FilmDicomImage& image) {
  std::wstring text;
  if (!image.patientName.empty()) text += image.patientName + L"/";
  if (!image.patientId.empty()) text += image.patientId + L"/";
  text += image.patientSex;
  if (!image.examDate.empty()) text += L" \r\nExamDate:" + image.examDate;
  if (!image.accessionNumber.empty()) text += L" \r\nNo.:" + image.accessionNumber + L" ";
  return text;
}
