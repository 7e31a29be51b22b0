#include "data/shell/ImageRecordFields.h"

#include <algorithm>

namespace {

// Text before the last occurrence of ch; the whole text when it has none.
std::wstring BeforeLast(const std::wstring& text, wchar_t ch) {
  const auto pos = text.rfind(ch);
  return pos == std::wstring::npos ? text : text.substr(0, pos);
}

// Text after the last occurrence of ch; the whole text when it has none.
std::wstring AfterLast(const std::wstring& text, wchar_t ch) {
  const auto pos = text.rfind(ch);
  return pos == std::wstring::npos ? text : text.substr(pos + 1);
}

std::wstring TwoDigits(const std::wstring& part) { return part.size() == 1 ? L"0" + part : part; }

// Rebuilds "h:m:s" as "HH:MM:SS": seconds and minutes keep exactly two characters or get a
// "0" in front; the hour keeps two characters or gets a "0".
std::wstring NormaliseTime(std::wstring time) {
  auto takeLast = [&time]() {
    const std::wstring after = AfterLast(time, L':');
    time = BeforeLast(time, L':');
    return after.size() == 2 ? after : L"0" + after;
  };
  const std::wstring seconds = takeLast();
  const std::wstring minutes = takeLast();
  const std::wstring hours = time.size() == 2 ? time : L"0" + time;
  return hours + L":" + minutes + L":" + seconds;
}

// Rebuilds "y-m-d" as "YYYY-MM-DD"; the year is kept as it is.
std::wstring NormaliseDate(std::wstring date) {
  const std::wstring day = TwoDigits(AfterLast(date, L'-'));
  date = BeforeLast(date, L'-');
  const std::wstring month = TwoDigits(AfterLast(date, L'-'));
  const std::wstring year = BeforeLast(date, L'-');
  return year + L"-" + month + L"-" + day;
}

}  // namespace

ImageFileDateTime ImageDateTimeFromPath(const std::wstring& picturePath) {
  // Drop ".bmp", then ".<milliseconds>".
  const std::wstring stem = BeforeLast(BeforeLast(picturePath, L'.'), L'.');

  ImageFileDateTime result;
  result.time = AfterLast(stem, L'_');
  std::replace(result.time.begin(), result.time.end(), L'-', L':');
  if (result.time.size() != 8) {
    result.time = NormaliseTime(result.time);
  }

  const auto separator = stem.find_last_of(L"/\\");
  const std::wstring fileName = separator == std::wstring::npos ? stem : stem.substr(separator + 1);
  result.date = BeforeLast(fileName, L'_');
  if (result.date.size() != 10) {
    result.date = NormaliseDate(result.date);
  }
  return result;
}

std::wstring ImageModeText(int kind) {
  switch (kind) {
    case 0: return L"CT";
    case 1: return L"PAN";
    case 2: return L"PART_CT";
    case 3: return L"CEPH";
    case 4: return L"ELSE";
    default: return {};
  }
}
