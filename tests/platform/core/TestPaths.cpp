#include "platform/core/Paths.h"

#include <gtest/gtest.h>

namespace {

using namespace plat;

TEST(Paths, ExecutableAndInstallRoot) {
  const std::wstring exe = ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.substr(exe.rfind(L'/') + 1), L"TestPaths");
  const std::wstring folder = ExecutableFolder();
  EXPECT_EQ(folder.back(), L'/');
  EXPECT_EQ(exe.rfind(folder, 0), 0u);
  // The tests live in <build>/tests/platform/core: the root is <build>/tests/platform.
  EXPECT_EQ(InstallRoot() + L"/core/TestPaths", exe);
}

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

}  // namespace
