/*
 * Checks how the program becomes the desktop's default for DICOM files, which takes a desktop
 * entry in the data folder and a line in mimeapps.list in the config folder. CheckFileRelation
 * writes when no program or another one holds the default, and its result tells whether it wrote.
 * The fixture's store works in a temporary folder, so the user's own associations stay untouched.
 * The last two tests need no store object: they cover the folders taken from the environment and
 * the quoting of the Exec line.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/FileAssociation.h"
#include "basics/AppTestFolder.h"
#include "platform/core/PrivateProfile.h"

namespace {

class FileAssociationTest : public ::testing::Test {
 protected:
  void SetDefault(const std::string& value) {
    AppTestFolder::WriteFile(store_.MimeAppsPath(),
                             "[Default Applications]\napplication/dicom=" + value + "\n");
  }
  // Must stay declared before store_, whose paths are built from it: members are initialised in
  // the order of declaration.
  AppTestFolder home_;
  XdgFileAssociationStore store_{home_ / "data", home_ / "config"};
};

TEST_F(FileAssociationTest, FirstStartWritesEntryAndDefault) {
  EXPECT_EQ(store_.TypeNameOf(L".dcm"), L"");
  EXPECT_TRUE(CheckFileRelation(store_, L"/opt/t/Bin/tolvane"));
  EXPECT_EQ(store_.TypeNameOf(L".dcm"), kDcmTypeName);
  // The default goes to the list desktops read first, the entry beside the user's others.
  EXPECT_EQ(store_.MimeAppsPath(), home_ / "config/mimeapps.list");
  EXPECT_TRUE(std::filesystem::exists(home_ / "config/mimeapps.list"));
  EXPECT_EQ(store_.DesktopEntryPath(kDcmTypeName),
            home_ / "data/applications/tolvane-dcmfile.desktop");
  const std::string entry = AppTestFolder::ReadFile(store_.DesktopEntryPath(kDcmTypeName));
  EXPECT_NE(entry.find("Exec=\"/opt/t/Bin/tolvane\" %f\n"), std::string::npos);
  EXPECT_NE(entry.find("MimeType=application/dicom;\n"), std::string::npos);
}

TEST_F(FileAssociationTest, CheckThenWrite) {
  // The first name in the list decides: ours in front is left alone, ours in second place counts
  // as another program's default.
  struct {
    std::string current;
    bool written;
  } cases[] = {{"tolvane-dcmfile.desktop", false},
               {"TOLVANE-DCMFILE.desktop", false},  // any letter case
               {"tolvane-dcmfile.desktop;other.desktop;", false},
               {"other.desktop", true},  // another program's: ours again
               {"other.desktop;tolvane-dcmfile.desktop;", true}};
  for (const auto& c : cases) {
    SetDefault(c.current);
    EXPECT_EQ(CheckFileRelation(store_, L"/opt/t/Bin/tolvane"), c.written) << c.current;
    // Compares lengths only, since a default left unwritten may keep the letter case of the list.
    // The upper-case extension must find the type as well.
    EXPECT_EQ(store_.TypeNameOf(L".DCM").size(), std::wstring(kDcmTypeName).size()) << c.current;
  }
}

TEST_F(FileAssociationTest, OtherDefaultsOfTheListAreKept) {
  AppTestFolder::WriteFile(store_.MimeAppsPath(),
                           "[Default Applications]\ntext/plain=editor.desktop\n"
                           "application/dicom=viewer.desktop\n");
  CheckFileRelation(store_, L"/opt/t/Bin/tolvane");
  const auto plain = plat::FindPrivateProfileValue(L"Default Applications", L"text/plain",
                                                   store_.MimeAppsPath().wstring());
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, L"editor.desktop");
}

TEST(XdgFileAssociationStore, UserFoldersFromTheEnvironment) {
  setenv("HOME", "/home/u", 1);
  // Without the XDG variables the folders lie below HOME; once set, a variable replaces the whole
  // path.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(XdgFileAssociationStore::UserConfigHome(), std::filesystem::path("/home/u/.config"));
  EXPECT_EQ(XdgFileAssociationStore::UserDataHome(), std::filesystem::path("/home/u/.local/share"));
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(XdgFileAssociationStore::UserConfigHome(), std::filesystem::path("/cfg"));
  EXPECT_EQ(XdgFileAssociationStore::UserDataHome(), std::filesystem::path("/data"));
}

// The line is unescaped twice, first as a desktop file string and then as a quoted argument. So
// a$b is written a\\$b: the first pass leaves a\$b, the second a$b. A percent sign is doubled
// because a single one starts a field code such as %f.
TEST(DesktopExecLine, QuotesAndEscapesThePath) {
  struct {
    const wchar_t* exe;
    const char* line;
  } cases[] = {{L"/opt/t/Bin/tolvane", "\"/opt/t/Bin/tolvane\" %f"},
               {L"/opt/my app/Bin/tolvane", "\"/opt/my app/Bin/tolvane\" %f"},
               {L"/opt/a$b/x", "\"/opt/a\\\\$b/x\" %f"},
               {L"/opt/50%/x", "\"/opt/50%%/x\" %f"},
               {L"/opt/q\"/x", "\"/opt/q\\\\\"/x\" %f"}};
  for (auto c : cases) EXPECT_EQ(DesktopExecLine(c.exe), c.line);
}

}  // namespace
