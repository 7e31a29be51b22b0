/*
 * Checks the conversions between configuration text and values: lenient number parsing, six-digit
 * formatting and line break expansion.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "basics/ConfigText.h"

namespace {

// Blanks and one sign may come first, and parsing stops at the first character that does not fit.
// A second sign leaves no digits and gives 0. Values too large for an int stop at its limits
// instead of wrapping.
TEST(ConfigText, LeadingInteger) {
  struct {
    const wchar_t* text;
    int value;
  } cases[] = {{L"12abc", 12},
               {L"0", 0},
               {L"", 0},
               {L"abc", 0},
               {L"-7", -7},
               {L"+5", 5},
               {L"  42 ", 42},
               {L"3.9", 3},
               {L"99999999999", 2147483647},
               {L"-99999999999", -2147483647 - 1},
               {L"--3", 0},
               {L"+-3", 0}};
  for (auto c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.value) << c.text;
}

TEST(ConfigText, LeadingNumber) {
  struct {
    const wchar_t* text;
    double value;
  } cases[] = {{L"0.5", 0.5}, {L"1.25xyz", 1.25}, {L"", 0},         {L"x1", 0},
               {L"-3", -3},   {L" 2e2", 200},     {L"+0.75", 0.75}, {L"+-0.5", 0}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(ParseLeadingDouble(c.text), c.value) << c.text;
}

TEST(ConfigText, FixedSixDigitsIgnoreTheProcessLocale) {
  // A desktop session may set a locale with a decimal comma; the file format must not change.
  const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(FormatFixed6(0.5), L"0.500000");
  EXPECT_EQ(FormatFixed6(-2), L"-2.000000");
  EXPECT_EQ(FormatFixed6(0.1f), L"0.100000");
  EXPECT_DOUBLE_EQ(ParseLeadingDouble(L"0.5"), 0.5);
  // Null means the locale could not be set, so there is nothing to undo.
  if (old) std::setlocale(LC_NUMERIC, "C");
}

// A backslash does not escape another: of two before an n, the first stays and the second forms
// the break.
TEST(ConfigText, BackslashNBecomesALineBreak) {
  struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {{L"two\\nlines", L"two\nlines"},
               {L"\\\\n", L"\\\n"},
               {L"end\\", L"end\\"},
               {L"\\n\\n", L"\n\n"},
               {L"plain", L"plain"}};
  for (auto c : cases) EXPECT_EQ(ExpandLineBreaks(c.in), c.out) << c.in;
}

}  // namespace
