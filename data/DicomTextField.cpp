/*
 * Copies one text element into a fixed buffer and returns it without its outer white space.
 */
#include "data/DicomTextField.h"

#include "data/CZeDcm.h"
#include "data/DcmCodes.h"

namespace zect::zd {

std::wstring ReadTrimmedText(CZeDcm& file, std::uint32_t tag, bool searchIntoSub) {
  wchar_t buffer[128] = {};
  if (file.GetWideString(tag, buffer, 128, 0, searchIntoSub, kVrDictionary) != kDcmOk) return {};
  const std::wstring text(buffer);
  const size_t first = text.find_first_not_of(L" \t\r\n\f\v");
  // For text of white space alone; substr would throw std::out_of_range at npos.
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t\r\n\f\v") - first + 1);
}

}  // namespace zect::zd
