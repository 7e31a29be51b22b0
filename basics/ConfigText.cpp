#include "basics/ConfigText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cwctype>

namespace {

/// Skips leading white space as the C library's number readers do.
std::size_t SkipBlanks(std::wstring_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  return i;
}

/// The ASCII prefix that can form a number; from_chars then parses it without locale.
std::string NumberPrefix(std::wstring_view text, std::size_t from) {
  std::string ascii;
  for (std::size_t i = from; i < text.size() && text[i] > 0 && text[i] < 0x80; ++i)
    ascii.push_back(static_cast<char>(text[i]));
  return ascii;
}

/// Where from_chars must start: after one '+' (which it does not take itself); npos for
/// "+-", which the C library reads as no number at all.
std::size_t SignedDigitsStart(const std::string& ascii) {
  if (ascii.empty() || ascii[0] != '+') return 0;
  return ascii.size() > 1 && ascii[1] == '-' ? std::string::npos : 1;
}

}  // namespace

int ParseLeadingInt(std::wstring_view text) {
  const std::string ascii = NumberPrefix(text, SkipBlanks(text));
  const std::size_t start = SignedDigitsStart(ascii);
  if (start == std::string::npos) return 0;
  long long value = 0;
  const auto result = std::from_chars(ascii.data() + start, ascii.data() + ascii.size(), value);
  if (result.ec == std::errc::result_out_of_range)
    return ascii.size() > start && ascii[start] == '-' ? INT_MIN : INT_MAX;
  if (result.ec != std::errc()) return 0;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double ParseLeadingDouble(std::wstring_view text) {
  const std::string ascii = NumberPrefix(text, SkipBlanks(text));
  const std::size_t start = SignedDigitsStart(ascii);
  if (start == std::string::npos) return 0;
  double value = 0;
  const auto result = std::from_chars(ascii.data() + start, ascii.data() + ascii.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

std::wstring FormatFixed6(double value) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::wstring(buffer, result.ptr);
}

std::wstring ExpandLineBreaks(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'n') {
      out.push_back(L'\n');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}
