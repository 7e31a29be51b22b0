/*
 * Checks that the path getters append fixed folders to the install root set beforehand.
 */
#include <gtest/gtest.h>

#include "basics/AppPaths.h"

namespace {

// Folder getters end in a slash except GetInstallRoot and GetDataPath, so a caller must add one
// there before a file name.
TEST(AppPaths, GettersAppendTheirFolders) {
  AppPaths::SetInstallRoot(L"/r");
  EXPECT_EQ(AppPaths::GetInstallRoot(), L"/r");
  EXPECT_EQ(AppPaths::GetBinPath(), L"/r/Bin/");
  EXPECT_EQ(AppPaths::GetConfigFilePath(), L"/r/Config/Tolvane.cfg");
  EXPECT_EQ(AppPaths::GetLanguagePath(), L"/r/Config/Language/");
  EXPECT_EQ(AppPaths::GetDataPath(), L"/r/CT-DATA");
  EXPECT_EQ(AppPaths::GetSliceDataPath(), L"/r/CT-DATA/SLC/");
  EXPECT_EQ(AppPaths::GetPrintCTPath(), L"/r/Print/CT/");
  EXPECT_EQ(AppPaths::GetDefaultPanPath(), L"/r/Resource/DefaultPan/");
  EXPECT_EQ(AppPaths::GetDefault3DApPath(), L"/r/Resource/Default3DApParams/");
}

TEST(AppPaths, ExecutableFolderHoldsThisTest) {
  const std::wstring folder = AppPaths::ExecutableFolder();
  // Stops the test on an empty string, for which back() is undefined.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), L'/');
}

}  // namespace
