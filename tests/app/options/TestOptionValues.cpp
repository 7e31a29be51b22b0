// Slider scales, labels, the access code and the network fields of the option pages.
#include <gtest/gtest.h>

#include <limits>

#include "app/options/OptionValues.h"

// The value is multiplied by perUnit, rounded and then held within the range: 0.05 * 100 is 5 and
// is raised to 10, 9.0 * 100 is 900 and is lowered to 500. NaN has no nearest step and must give
// the lower end. The float 0.53f is about 0.52999997 and still has to land on 53.
TEST(OptionValues, SliderPositionsRoundToTheNearestStep) {
  struct {
    double value, perUnit;
    int minPos, maxPos, position;
  } cases[] = {
      {0.53, 100, 0, 100, 53},   // 0.53 * 100 is 52.999..., truncation would give 52
      {0.29, 100, 0, 100, 29},   // 28.999...
      {0.25, 100, 10, 500, 25},  // SLICE_STEP_VALUE
      {1.5, 10, 1, 40, 15},      // NERVE_LINE_RADIUS
      {double(0.53f), 100, 10, 90, 53},
      {0.05, 100, 10, 500, 10},  // below the range
      {9.0, 100, 10, 500, 500},  // above it
      {-3, 1, 5, 70, 5},
      {std::numeric_limits<double>::quiet_NaN(), 100, 0, 100, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SliderPositionOf(c.value, c.perUnit, c.minPos, c.maxPos), c.position) << c.value;
  }
}

// Most hundredths have no exact binary form, so all 101 positions are tried, in double and again
// with the larger error of a float.
TEST(OptionValues, StoredValueSurvivesARoundTrip) {
  for (int position = 0; position <= 100; ++position) {
    const double stored = position / 100.0;
    EXPECT_EQ(SliderPositionOf(stored, 100, 0, 100), position);
    EXPECT_EQ(SliderPositionOf(static_cast<float>(stored), 100, 0, 100), position);
  }
}

// The unit follows the number without a space, and leaving it out adds nothing.
TEST(OptionValues, Labels) {
  EXPECT_EQ(FormatFixed2(0.25, L"mm"), L"0.25mm");
  EXPECT_EQ(FormatFixed2(1.5, L"mm"), L"1.50mm");
  EXPECT_EQ(FormatFixed2(0.0, L"mm"), L"0.00mm");
  EXPECT_EQ(FormatFixed2(0.53), L"0.53");
  EXPECT_EQ(FormatInt(40, L"mm"), L"40mm");
}

// The lengths must agree too, so a prefix or an extra letter is refused, and an empty entry
// matches only an empty code.
TEST(OptionValues, AccessCodeIgnoresTheCaseOfAsciiLettersOnly) {
  struct {
    const wchar_t* typed;
    const wchar_t* code;
    bool matches;
  } cases[] = {
      {L"QRWB", L"QRWB", true},  {L"qrwb", L"QRWB", true},   {L"QrWb", L"QRWB", true},
      {L"QRW", L"QRWB", false},  {L"QRWBB", L"QRWB", false}, {L"", L"QRWB", false},
      {L"QRWX", L"QRWB", false}, {L"ab9!", L"AB9!", true},   {L"é", L"É", false},
      {L"", L"", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AccessCodeMatches(c.typed, c.code), c.matches) << c.typed << " vs " << c.code;
  }
}

// The colon is optional, but only capital letters count. DriveText gives an empty text for 26, the
// first index past Z.
TEST(OptionValues, DriveLetters) {
  struct {
    const wchar_t* setting;
    int index;
  } cases[] = {{L"A:", 0}, {L"Z:", 25}, {L"Q", 16}, {L"z:", -1}, {L"", -1}, {L"1:", -1}};
  for (const auto& c : cases) EXPECT_EQ(DriveIndexOf(c.setting), c.index) << c.setting;
  EXPECT_EQ(DriveText(0), L"A:");
  EXPECT_EQ(DriveText(25), L"Z:");
  EXPECT_EQ(DriveText(26), L"");
}

// The field size includes a place for the terminating null, so 64 keeps 63 characters and 4 keeps
// "Z:\". Leading zeros are accepted in a port: "00080" is 80.
TEST(OptionValues, FieldsAndPorts) {
  EXPECT_EQ(CutToField(std::wstring(70, L'x'), 64), std::wstring(63, L'x'));
  EXPECT_EQ(CutToField(L"share", 64), L"share");
  EXPECT_EQ(CutToField(L"Z:\\more", 4), L"Z:\\");
  struct {
    const wchar_t* text;
    long port;  // -1: refused
  } cases[] = {{L"0", 0}, {L"3306", 3306}, {L"65535", 65535}, {L"65536", -1},  {L"99999", -1},
               {L"", -1}, {L"12a", -1},    {L"-1", -1},       {L"123456", -1}, {L"00080", 80}};
  for (const auto& c : cases) {
    const auto port = ParsePort(c.text);
    // Port 0 is valid, so a refusal is mapped to -1 to keep the two apart.
    EXPECT_EQ(port ? long(*port) : -1L, c.port) << c.text;
  }
}
