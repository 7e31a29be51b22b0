#include "data/DicomRescale.h"

#include "data/CZeDcm.h"
#include "data/DcmCodes.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>

namespace zect::zd {
namespace {

constexpr std::uint32_t kRescaleIntercept = 0x00281052;
constexpr std::uint32_t kRescaleSlope = 0x00281053;

// A decimal string has a point for its decimal sign whatever the process locale says (Qt sets
// the user's, whose sign may be a comma).
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// The number the first value of the element begins with ("2.5abc" gives 2.5); none for a
// missing or empty element or a text that begins with no number ("abc", "NaN", "Inf"). A number
// beyond a double gives the largest one of its sign, never an infinity.
std::optional<double> LeadingNumberOf(CZeDcm& file, std::uint32_t tag) {
  std::string text;
  if (file.GetString(tag, text, false, kVrDictionary) != kDcmOk) return std::nullopt;
  text.resize(std::min(text.find('\\'), text.size()));
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return std::nullopt;
  const std::size_t digits = start + (text[start] == '+' || text[start] == '-' ? 1 : 0);
  // strtod also reads the words "nan" and "inf", which are no decimal strings.
  if (digits >= text.size() ||
      !(std::isdigit(static_cast<unsigned char>(text[digits])) || text[digits] == '.'))
    return std::nullopt;
  const char* begin = text.c_str() + start;
  char* end = nullptr;
  const double value = CLocale() ? strtod_l(begin, &end, CLocale()) : std::strtod(begin, &end);
  if (end == begin) return std::nullopt;  // a point or a sign alone
  return std::isinf(value) ? std::copysign(DBL_MAX, value) : value;
}

}  // namespace

Rescale RescaleOf(CZeDcm& file) {
  Rescale rescale;
  if (const std::optional<double> slope = LeadingNumberOf(file, kRescaleSlope); slope && *slope != 0)
    rescale.slope = *slope;
  if (const std::optional<double> intercept = LeadingNumberOf(file, kRescaleIntercept))
    rescale.intercept = *intercept;
  return rescale;
}

}  // namespace zect::zd
