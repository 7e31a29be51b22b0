/*
 * Converts between stored settings and what the option controls show or accept. The functions keep
 * no state; out-of-range input is clamped, cut or answered with an empty or "none" result.
 */
#include "app/options/OptionValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int SliderPositionOf(double value, double positionsPerUnit, int minPos, int maxPos) {
  const double scaled = value * positionsPerUnit;
  // NaN and infinity have no position; they are caught before the clamp and the cast to int.
  if (!std::isfinite(scaled)) return minPos;
  // Clamped while still a double, because casting a value too large for int is undefined.
  const double clamped = std::clamp(std::round(scaled), double(minPos), double(maxPos));
  return static_cast<int>(clamped);
}

std::wstring FormatFixed2(double value, std::wstring_view suffix) {
  wchar_t text[64];
  std::swprintf(text, std::size(text), L"%0.2f", value);
  return std::wstring(text) + std::wstring(suffix);
}

std::wstring FormatInt(int value, std::wstring_view suffix) {
  return std::to_wstring(value) + std::wstring(suffix);
}

namespace {
// Folds only a to z, so the result does not depend on the locale.
wchar_t FoldAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') ? c - L'a' + L'A' : c; }
}  // namespace

bool AccessCodeMatches(std::wstring_view typed, std::wstring_view code) {
  if (typed.size() != code.size()) return false;
  for (size_t i = 0; i < typed.size(); ++i) {
    if (FoldAsciiLetter(typed[i]) != FoldAsciiLetter(code[i])) return false;
  }
  return true;
}

int DriveIndexOf(std::wstring_view driveSetting) {
  // Only the first character counts: "D:" and "D" both give 3, while lower-case "d:" gives -1.
  if (driveSetting.empty() || driveSetting[0] < L'A' || driveSetting[0] > L'Z') return -1;
  return driveSetting[0] - L'A';
}

std::wstring DriveText(int index) {
  // The -1 of DriveIndexOf comes back as an empty text.
  if (index < 0 || index > 25) return {};
  return {wchar_t(L'A' + index), L':'};
}

std::wstring CutToField(std::wstring_view text, int capacity) {
  // Capacity 16 keeps 15 characters. Testing for zero and below first avoids a huge size_t from a
  // negative number.
  const size_t keep = capacity > 0 ? size_t(capacity - 1) : 0;
  return std::wstring(text.substr(0, std::min(keep, text.size())));
}

std::optional<unsigned> ParsePort(std::wstring_view text) {
  // Five digits give at most 99999, so the sum below cannot overflow. Leading zeros count as
  // digits: "00080" is 80, "000080" is refused.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + unsigned(c - L'0');
  }
  if (value > 65535) return std::nullopt;
  return value;
}
