/*
 * Checks the typed reads and writes of CfgFile on a scratch file: what missing and malformed
 * values give, where long texts are cut, how numbers are formatted and who may access the files it
 * creates. ReadString keeps its result inside the object and Value returns it, so each check takes
 * Value before the next ReadString.
 */
#include <gtest/gtest.h>

#include "basics/AppTestFolder.h"
#include "basics/CfgFile.h"

namespace fs = std::filesystem;

namespace {

class CfgFileTest : public ::testing::Test {
 protected:
  std::wstring Path() const { return (folder_ / "Tolvane.cfg").wstring(); }
  void WriteConfig(const std::string& text) {
    AppTestFolder::WriteFile(folder_ / "Tolvane.cfg", text);
  }
  AppTestFolder folder_;
};

// Numbers are taken from the start of the text as far as it fits: "1.5e1" is 1 as an integer but
// 15 as a double. A missing key reads as "0", whereas a key with nothing after the equals sign
// reads as an empty text.
TEST_F(CfgFileTest, TypedReads) {
  WriteConfig("[S]\nI=12abc\nNeg=-7\nF=0.25\nD=1.5e1\nT=two\\nlines\nE=\n");
  CfgFile file(Path());
  struct {
    const wchar_t* key;
    int i;
    double d;
    const wchar_t* text;
  } cases[] = {{L"I", 12, 12, L"12abc"}, {L"Neg", -7, -7, L"-7"},  {L"F", 0, 0.25, L"0.25"},
               {L"D", 1, 15, L"1.5e1"},  {L"Missing", 0, 0, L"0"}, {L"T", 0, 0, L"two\nlines"},
               {L"E", 0, 0, L""}};
  for (auto c : cases) {
    // Starting at -1 makes an expected 0 prove that the read stored something.
    int i = -1;
    float f = -1;
    double d = -1;
    file.ReadInt(L"S", c.key, i);
    file.ReadFloat(L"S", c.key, f);
    file.ReadDouble(L"S", c.key, d);
    file.ReadString(L"S", c.key);
    EXPECT_EQ(i, c.i) << c.key;
    EXPECT_FLOAT_EQ(f, static_cast<float>(c.d)) << c.key;
    EXPECT_DOUBLE_EQ(d, c.d) << c.key;
    EXPECT_EQ(file.Value(), c.text) << c.key;
  }
  file.ReadString(L"NoSection", L"I");
  EXPECT_EQ(file.Value(), L"0");
}

// The capacity counts a terminator, so 4 leaves 3 characters. ReadString has a limit of its own
// and keeps 999 of the 2000.
TEST_F(CfgFileTest, StringBufferIsCutToCapacityMinusOne) {
  WriteConfig("[S]\nDrive=Z:\\share\nLong=" + std::string(2000, 'x') + "\n");
  CfgFile file(Path());
  std::wstring text;
  file.ReadStringBuffer(L"S", L"Drive", text, 4);
  EXPECT_EQ(text, L"Z:\\");
  file.ReadStringBuffer(L"S", L"Missing", text, 64);
  EXPECT_EQ(text, L"0");
  file.ReadString(L"S", L"Long");
  EXPECT_EQ(file.Value().size(), 999u);
}

TEST_F(CfgFileTest, WritesAsDecimalAndFixedSixDigits) {
  {
    // This object is gone before the reads begin, so they see what reached the file.
    CfgFile file(Path());
    file.WriteInt(L"S", L"I", -42);
    file.WriteLong(L"S", L"L", 1234567L);
    file.WriteDouble(L"S", L"D", 0.5);
    file.WriteFloat(L"S", L"F", 0.1f);
    file.WriteString(L"Other", L"T", L"text");
  }
  CfgFile file(Path());
  struct {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* text;
  } cases[] = {{L"S", L"I", L"-42"},
               {L"S", L"L", L"1234567"},
               {L"S", L"D", L"0.500000"},
               {L"S", L"F", L"0.100000"},
               {L"Other", L"T", L"text"}};
  for (auto c : cases) {
    file.ReadString(c.section, c.key);
    EXPECT_EQ(file.Value(), c.text) << c.key;
  }
}

TEST_F(CfgFileTest, NewFileAndBackupsAreTheOwnersOnly) {
  { CfgFile(Path()).WriteString(L"CT3DView", L"NET_SHARE_PWD", L"secret"); }
  { CfgFile second(Path()); }  // the next guard writes today's backup
  // The count must be 2, the file and one backup. It also shows that the loop found entries to
  // check.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder_.Path())) {
    ++files;
    EXPECT_EQ(entry.status().permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none)
        << entry.path();
  }
  EXPECT_EQ(files, 2);
}

// An empty value counts as present, so it is returned as it is and the fallback is not used.
TEST_F(CfgFileTest, ReadStringOrGivesTheFallbackOnlyForAMissingKey) {
  WriteConfig("[S]\nUser=admin\nEmpty=\n");
  CfgFile file(Path());
  EXPECT_EQ(file.ReadStringOr(L"S", L"User", L"root"), L"admin");
  EXPECT_EQ(file.ReadStringOr(L"S", L"Empty", L"root"), L"");
  EXPECT_EQ(file.ReadStringOr(L"S", L"Missing", L"root"), L"root");
}

}  // namespace
