#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <string>

#include "basics/AppGlobals.h"
#include "basics/AppTestFolder.h"
#include "basics/LanguageText.h"

namespace {

class LanguageTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppTestFolder::WriteFile(folder_ / "Tolvane_en.ini",
                             "[String]\nID_QUIT=Quit\nTWO=first\\nsecond\nEMPTY=\n"
                             "IDD215_Title=Password\nIDD215_1373=Enter\\nit\nIDD215_-1=Minus\n"
                             "IDD231_Title=\n");
    AppTestFolder::WriteFile(folder_ / "Tolvane_cn.ini", "[String]\nID_QUIT=退出\n");
    LanguageFilePath = (folder_ / "Tolvane_en.ini").wstring();
  }
  void TearDown() override { LanguageFilePath.clear(); }
  std::wstring Folder() const { return folder_.Path().wstring() + L"/"; }
  AppTestFolder folder_;
};

TEST_F(LanguageTextTest, LoadLangString) {
  struct {
    const wchar_t* id;
    const wchar_t* text;
  } cases[] = {{L"ID_QUIT", L"Quit"},
               {L"TWO", L"first\nsecond"},
               {L"EMPTY", L""},
               {L"ID_MISSING", L"Not found"}};
  for (auto c : cases) EXPECT_EQ(LoadLangString(c.id), c.text) << c.id;
  LanguageFilePath = Folder() + L"Tolvane_none.ini";
  EXPECT_EQ(LoadLangString(L"ID_QUIT"), L"Not found");
}

TEST_F(LanguageTextTest, DialogKeysAreRawAndEmptyWhenMissing) {
  EXPECT_EQ(DialogTitleText(215), L"Password");
  EXPECT_EQ(DialogControlText(215, 1373), L"Enter\\nit");
  EXPECT_EQ(DialogControlText(215, -1), L"Minus");
  EXPECT_EQ(DialogControlText(215, 1), L"");
  EXPECT_EQ(DialogTitleText(231), L"");
  EXPECT_EQ(DialogTitleText(999), L"");
}

TEST_F(LanguageTextTest, FileChoiceFallsBackToEnglish) {
  struct {
    int index;
    const wchar_t* file;
  } cases[] = {
      {0, L"Tolvane_cn.ini"}, {1, L"Tolvane_en.ini"},  {2, L"Tolvane_en.ini"},  // no jp file
      {3, L"Tolvane_en.ini"}, {-1, L"Tolvane_en.ini"}, {7, L"Tolvane_en.ini"}};
  for (auto c : cases)
    EXPECT_EQ(ChooseLanguageFile(Folder(), c.index), Folder() + c.file) << c.index;
  EXPECT_EQ(LanguageFileName(2), L"Tolvane_jp.ini");
  EXPECT_EQ(LanguageFileName(3), L"Tolvane_tw.ini");
  EXPECT_EQ(LanguageFileName(4), L"Tolvane_en.ini");
}

constexpr const char* kInstalledFiles[] = {"Tolvane_cn.ini", "Tolvane_en.ini", "Tolvane_jp.ini",
                                           "Tolvane_tw.ini"};

/// The folder of the installed language files in the source tree; empty when not known.
std::string InstalledFolder() {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  return source ? std::string(source) + "/res/Config/Language/" : std::string();
}

/// Every file gives each key a text; the non-English ones a text in their own letters (only
/// the OK button may stay "OK").
void ExpectTranslated(std::initializer_list<const wchar_t*> keys) {
  const std::string folder = InstalledFolder();
  if (folder.empty()) GTEST_SKIP() << "TOLVANE_SOURCE_DIR not set";
  for (const char* name : kInstalledFiles) {
    const bool english = std::string(name) == "Tolvane_en.ini";
    LanguageFilePath = std::filesystem::path(folder + name).wstring();
    for (const wchar_t* key : keys) {
      const std::wstring text = LoadLangString(key);
      EXPECT_NE(text, L"Not found") << name << " " << key;
      EXPECT_FALSE(text.empty()) << name << " " << key;
      const bool hasNonAscii =
          std::any_of(text.begin(), text.end(), [](wchar_t c) { return c > 0x7F; });
      if (!english && text != L"OK") EXPECT_TRUE(hasNonAscii) << name << " " << key;
    }
  }
  LanguageFilePath.clear();
}

TEST(InstalledLanguageFiles, EveryFileHoldsTheShellKeysTranslated) {
  ExpectTranslated({L"ID_MESSAGE_INSTANCE_ALREADY_RUN",
                    L"ID_ABOUT_A",
                    L"ID_ABOUT_RIGHTS",
                    L"ID_ABOUT_VERSION",
                    L"ID_ABOUT_QUEDING",
                    L"ID_TEXT_IN_3DAP_CONFIRMDLG",
                    L"ID_QUIT",
                    L"ID_QUIT_CONFIRM",
                    L"ID_QUIT_YES",
                    L"ID_QUIT_NO",
                    L"ID_QUIT_CANCEL",
                    L"IDD100_Title",
                    L"IDD100_1",
                    L"IDD231_Title",
                    L"IDD231_1",
                    L"IDD231_2",
                    L"IDD215_Title",
                    L"IDD215_1373",
                    L"IDD215_1",
                    L"IDD215_2",
                    L"ID_MSG_MEMORY_SHORT"});
}

// The reasons given when an implant is not planted or not taken for planting.
TEST(InstalledLanguageFiles, EveryFileSaysWhyNothingWasPlanted) {
  ExpectTranslated({L"ID_MSG_TOOTH_OUTLINE_FLAT", L"ID_MSG_TOOTH_OUTLINE_TOO_LARGE",
                    L"ID_MSG_IMPLANT_NO_SIZE", L"ID_MSG_IMPLANT_DEM"});
}

// Choosing another film printer entry asks about the edits of the one left, in words of its
// own: not the quit question.
TEST(InstalledLanguageFiles, EveryFileAsksToKeepAPrinterEntrysEdits) {
  ExpectTranslated({L"ID_MESSAGE_PRINTER_KEEP_EDITS"});
  for (const char* name : kInstalledFiles) {
    LanguageFilePath = std::filesystem::path(InstalledFolder() + name).wstring();
    EXPECT_NE(LoadLangString(L"ID_MESSAGE_PRINTER_KEEP_EDITS"), LoadLangString(L"ID_QUIT_CONFIRM"))
        << name;
  }
  LanguageFilePath.clear();
}

// Delete implant and Delete nerve ask with the number the views show, or say what to select.
TEST(InstalledLanguageFiles, EveryFileAsksBeforeAnImplantOrNerveLeavesThePlan) {
  ExpectTranslated({L"ID_MSG_DELETE_PLANTED_IMPLANT", L"ID_MSG_SELECT_PLANTED_IMPLANT",
                    L"ID_MSG_DELETE_NERVE", L"ID_MSG_SELECT_NERVE"});
  for (const char* name : kInstalledFiles) {
    LanguageFilePath = std::filesystem::path(InstalledFolder() + name).wstring();
    for (const wchar_t* key : {L"ID_MSG_DELETE_PLANTED_IMPLANT", L"ID_MSG_DELETE_NERVE"})
      EXPECT_NE(LoadLangString(key).find(L"%d"), std::wstring::npos) << name << " " << key;
  }
  LanguageFilePath.clear();
}

// What an implant library import tells: the partial import with each of its seven numbers once
// (what was imported, left out, and why: no model, no valid size, a model of another size, one
// reaching beyond 100 mm, no IDs of its own), and why nothing was imported.
TEST(InstalledLanguageFiles, EveryFileSaysWhatAnImportLeftOutAndWhy) {
  ExpectTranslated({L"ID_MSG_IMPORT_LIB_PARTIAL", L"ID_MSG_IMPORT_LIB_ROWS_REFUSED",
                    L"ID_MSG_IMPORT_LIB_NO_IMPLANTS"});
  for (const char* name : kInstalledFiles) {
    LanguageFilePath = std::filesystem::path(InstalledFolder() + name).wstring();
    const std::wstring partial = LoadLangString(L"ID_MSG_IMPORT_LIB_PARTIAL");
    for (const wchar_t* number : {L"%1", L"%2", L"%3", L"%4", L"%5", L"%6", L"%7"}) {
      const std::size_t at = partial.find(number);
      EXPECT_NE(at, std::wstring::npos) << name << " " << number;
      EXPECT_EQ(partial.find(number, at + 1), std::wstring::npos)
          << name << " " << number << " twice";
    }
  }
  LanguageFilePath.clear();
}

// A save box asks before it replaces a file, naming the file.
TEST(InstalledLanguageFiles, EveryFileAsksBeforeASaveReplacesAFile) {
  ExpectTranslated({L"ID_MSG_FILE_REPLACE"});
  for (const char* name : kInstalledFiles) {
    LanguageFilePath = std::filesystem::path(InstalledFolder() + name).wstring();
    EXPECT_NE(LoadLangString(L"ID_MSG_FILE_REPLACE").find(L"%1"), std::wstring::npos) << name;
  }
  LanguageFilePath.clear();
}

// A key added to one language is added to all: a missing one would show "Not found".
TEST(InstalledLanguageFiles, EveryFileHoldsTheKeysOfTheOthersEachWithAText) {
  const std::string folder = InstalledFolder();
  if (folder.empty()) GTEST_SKIP() << "TOLVANE_SOURCE_DIR not set";
  std::map<std::string, std::set<std::string>> keysOf;
  std::set<std::string> all;
  for (const char* name : kInstalledFiles) {
    std::ifstream in(folder + name);
    ASSERT_TRUE(in) << name;
    std::set<std::string>& keys = keysOf[name];
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == ';' || line[0] == '[') continue;
      const std::size_t eq = line.find('=');
      ASSERT_NE(eq, std::string::npos) << name << ": " << line;
      const std::string key = line.substr(0, eq);
      EXPECT_TRUE(keys.insert(key).second) << key << " twice in " << name;
      EXPECT_LT(eq + 1, line.size()) << key << " has no text in " << name;
      all.insert(key);
    }
  }
  for (const auto& [name, keys] : keysOf)
    for (const std::string& key : all)
      EXPECT_TRUE(keys.count(key)) << key << " missing in " << name;
}

}  // namespace
