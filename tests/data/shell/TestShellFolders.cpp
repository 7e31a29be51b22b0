// Deleting, emptying and creating folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/shell/ShellFolders.h"
#include "platform/core/Paths.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Builds a tree with one file at the top and one two levels down, so that emptying it has to go
// deeper than one level. It also works on a folder that already exists, since create_directories
// accepts that, and the tests use it to refill one. Each temporary stream closes at the end of its
// statement, so the files are written out before the call under test.
void Fill(const fs::path& folder) {
  fs::create_directories(folder / "sub" / "deeper");
  std::ofstream(folder / "a.txt") << "a";
  std::ofstream(folder / "sub" / "deeper" / "b.bin") << "b";
}

}  // namespace

TEST(DeleteDirectoryContents, WithAndWithoutTrailingSeparator) {
  ScratchFolder scratch("tolvane-folders");
  for (const std::wstring suffix : {L"", L"/"}) {
    const fs::path folder = scratch.Path() / "work";
    Fill(folder);
    // With true the folder itself stays and only its contents go; with false, below, the folder
    // goes too. The second pass of the loop therefore starts from nothing again.
    EXPECT_TRUE(DeleteDirectoryContents(folder.wstring() + suffix, true));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));

    Fill(folder);
    EXPECT_TRUE(DeleteDirectoryContents(folder.wstring() + suffix, false));
    EXPECT_FALSE(fs::exists(folder));
  }
}

TEST(DeleteDirectoryContents, RefusesWhatIsNoFolder) {
  ScratchFolder scratch("tolvane-folders");
  std::ofstream(scratch.Path() / "file") << "keep";
  fs::create_directory(scratch.Path() / "target");
  std::ofstream(scratch.Path() / "target" / "keep.txt") << "keep";
  // The link leads to a real folder, so a test for a folder that follows links would accept it.
  // The call has to refuse the link itself, and keep.txt behind it shows that nothing was deleted.
  fs::create_directory_symlink(scratch.Path() / "target", scratch.Path() / "link");

  EXPECT_FALSE(DeleteDirectoryContents(L"", true));
  EXPECT_FALSE(DeleteDirectoryContents((scratch.Path() / "missing").wstring(), true));
  EXPECT_FALSE(DeleteDirectoryContents((scratch.Path() / "file").wstring(), true));
  EXPECT_FALSE(DeleteDirectoryContents((scratch.Path() / "link").wstring(), true));
  // The path has 32767 characters, a slash and 32766 letters, far beyond what Linux allows for one
  // name. The answer must be a plain false, as an exception would fail the test.
  EXPECT_FALSE(DeleteDirectoryContents(L"/" + std::wstring(32766, L'x'), true));
  EXPECT_TRUE(fs::exists(scratch.Path() / "file"));
  EXPECT_TRUE(fs::exists(scratch.Path() / "target" / "keep.txt"));
}

// The root, the home folder and the install root are never emptied, however they are spelled
// (the tests run as root). Only the home case is exercised for real, on a scratch home.
TEST(DeleteDirectoryContents, RefusesTheRootTheHomeAndTheInstallRoot) {
  const std::wstring installRoot = plat::InstallRoot();
  // This must stop the test: with an empty install root, the spelling with a slash added below
  // would be the root folder.
  ASSERT_FALSE(installRoot.empty());
  struct Case {
    std::wstring folder;
    bool protectedFolder;
  } cases[] = {{L"/", true},
               {L"//", true},
               {L"/tmp/..", true},
               {L"/tmp/../", true},
               {installRoot, true},
               {installRoot + L"/", true},
               {installRoot + L"/Bin/..", true},
               {installRoot + L"/CT-DATA", false},
               {L"/tmp", false}};
  // These cases only ask the question and delete nothing. The two false ones show that protection
  // covers the folder itself but not folders below it, such as CT-DATA.
  for (const Case& c : cases) {
    EXPECT_EQ(IsProtectedFolder(c.folder), c.protectedFolder)
        << std::string(c.folder.begin(), c.folder.end());
  }

  ScratchFolder scratch("tolvane-folders");
  const fs::path home = scratch.Path() / "home";
  fs::create_directory(home);
  std::ofstream(home / "precious") << "x";
  fs::create_directory_symlink(home, scratch.Path() / "home-link");
  const char* savedHome = std::getenv("HOME");
  // The text is copied because setenv may invalidate the pointer that getenv returned.
  const std::string oldHome = savedHome ? savedHome : "";
  // Until HOME is restored below, the checks are EXPECT and not ASSERT: an early return would
  // leave the scratch home set for later tests.
  setenv("HOME", home.c_str(), 1);
  EXPECT_TRUE(IsProtectedFolder(home.wstring()));
  EXPECT_FALSE(DeleteDirectoryContents(home.wstring(), true));
  EXPECT_FALSE(DeleteDirectoryContents((scratch.Path() / "home" / ".").wstring(), true));
  // Appending an empty part gives the path a trailing separator, so it names the home folder
  // behind the link.
  EXPECT_FALSE(DeleteDirectoryContents((scratch.Path() / "home-link" / "").wstring(), true));
  if (savedHome)
    setenv("HOME", oldHome.c_str(), 1);
  else
    unsetenv("HOME");
  EXPECT_TRUE(fs::exists(home / "precious"));
}

TEST(DeleteDirectoryContents, LinksInsideAreRemovedNotFollowed) {
  ScratchFolder scratch("tolvane-folders");
  fs::create_directory(scratch.Path() / "outside");
  std::ofstream(scratch.Path() / "outside" / "precious") << "x";
  fs::create_directory(scratch.Path() / "work");
  // Following this link would delete the file outside the work folder; only the link may go.
  fs::create_directory_symlink(scratch.Path() / "outside", scratch.Path() / "work" / "escape");
  EXPECT_TRUE(DeleteDirectoryContents((scratch.Path() / "work").wstring(), true));
  EXPECT_TRUE(fs::exists(scratch.Path() / "outside" / "precious"));
}

TEST(CreateOrEmptyDirectory, Cases) {
  ScratchFolder scratch("tolvane-folders");
  const fs::path existing = scratch.Path() / "existing";
  Fill(existing);
  std::ofstream(scratch.Path() / "plainfile") << "x";

  EXPECT_TRUE(CreateOrEmptyDirectory(existing.wstring(), true));
  EXPECT_TRUE(fs::exists(existing / "a.txt"));  // kept untouched

  EXPECT_TRUE(CreateOrEmptyDirectory((scratch.Path() / "new").wstring(), true));
  EXPECT_TRUE(fs::is_directory(scratch.Path() / "new"));
  // Only the last level is created, so a missing parent is a failure and is not made on the way.
  EXPECT_FALSE(CreateOrEmptyDirectory((scratch.Path() / "no" / "parent").wstring(), true));
  EXPECT_FALSE(fs::exists(scratch.Path() / "no"));
  EXPECT_FALSE(CreateOrEmptyDirectory((scratch.Path() / "plainfile").wstring(), true));
  EXPECT_FALSE(CreateOrEmptyDirectory(L"", true));

  // The tree from Fill is still there, as the call with true kept it, so this call has something
  // to empty.
  EXPECT_TRUE(CreateOrEmptyDirectory(existing.wstring(), false));
  EXPECT_TRUE(fs::is_directory(existing));
  EXPECT_TRUE(fs::is_empty(existing));
}
