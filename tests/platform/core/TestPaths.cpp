/*
 * Checks how paths are found, cut, joined and converted between wide text and the bytes the file
 * system uses. The first tests compare text alone, while the last one creates real folders to
 * prove that converted names still open. WidePath and NativePath have to undo each other even for
 * names that are not valid UTF-8.
 */
#include "platform/core/Paths.h"

#include "platform/core/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace plat;

TEST(Paths, ExecutableAndInstallRoot) {
  const std::wstring exe = ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.substr(exe.rfind(L'/') + 1), L"TestPaths");
  const std::wstring folder = ExecutableFolder();
  EXPECT_EQ(folder.back(), L'/');
  // Searching backwards from position 0 can match just there, so this asks whether exe starts with
  // folder.
  EXPECT_EQ(exe.rfind(folder, 0), 0u);
  // The tests live in <build>/tests/platform/core: the root is <build>/tests/platform.
  EXPECT_EQ(InstallRoot() + L"/core/TestPaths", exe);
}

// The root is what remains after the file name and the folder holding it are cut off. With fewer
// than two parts, or nothing in front of them, it is empty.
TEST(Paths, InstallRootOf) {
  struct {
    std::wstring exe, root;
  } cases[] = {{L"/opt/tolvane/Bin/tolvane", L"/opt/tolvane"},
               {L"/home/u/\u5E94\u7528/Bin/tolvane", L"/home/u/\u5E94\u7528"},
               {L"/Bin/tolvane", L""},
               {L"tolvane", L""},
               {L"", L""}};
  for (const auto& c : cases) EXPECT_EQ(InstallRootOf(c.exe), c.root) << c.exe.size();
}

// Exactly one slash stands at the seam however many either side brings, and slashes elsewhere
// stay. An empty side adds no slash.
TEST(Paths, JoinPath) {
  struct {
    std::wstring a, b, joined;
  } cases[] = {{L"/opt/t", L"Config/Tolvane.cfg", L"/opt/t/Config/Tolvane.cfg"},
               {L"/opt/t/", L"/Config", L"/opt/t/Config"},
               {L"/opt/t//", L"//CT-DATA/SLC/", L"/opt/t/CT-DATA/SLC/"},
               {L"/", L"tmp", L"/tmp"},
               {L"", L"rel", L"rel"},
               {L"/opt", L"", L"/opt"}};
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.a, c.b), c.joined);
}

TEST(Paths, NativePathsAreUtf8) {
  EXPECT_EQ(NativePath(L"/tmp/\u5F20"), "/tmp/\xE5\xBC\xA0");
  EXPECT_EQ(WidePath("/tmp/\xE5\xBC\xA0"), L"/tmp/\u5F20");
}

// Folders named on old media carry their code page's bytes, not UTF-8: the path text keeps
// them, so such a folder opens and lists like any other.
TEST(Paths, FolderNamesThatAreNotUtf8OpenAndList) {
  TempFolder root;
  const std::string names[] = {
      "\xC4\xE3\xBA\xC3",                         // GBK
      "M\xFCller Caf\xE9",                        // Latin-1
      "\xE7\x8E\x8B \xCD\xF5 \xED\xA0\x80 \xFF",  // UTF-8, GBK, an encoded surrogate, a stray byte
  };
  for (const std::string& name : names) {
    const std::string bytes = root.Path() + "/" + name;
    ASSERT_TRUE(std::filesystem::create_directory(bytes));
    std::ofstream(bytes + "/slice.dcm") << "x";

    const std::wstring wide = WidePath(bytes);
    EXPECT_EQ(NativePath(wide), bytes) << "round trip";
    std::vector<std::wstring> listed;
    for (const auto& entry : std::filesystem::directory_iterator(NativePath(wide)))
      listed.push_back(WidePath(entry.path().string()));
    // The listed name, converted by itself, must equal the converted folder joined with the file
    // name, so the odd bytes survive joining too.
    EXPECT_EQ(listed, std::vector<std::wstring>{JoinPath(wide, L"slice.dcm")});
  }
}

}  // namespace
