// Loading the optional client libraries: the installed ones with every function the program
// calls, a file that is not there, and a library that lacks the functions.
#include <gtest/gtest.h>

#include <string>

#include "data/clientlibs/ClientLibrary.h"
#include "data/clientlibs/MariaDbClient.h"
#include "data/clientlibs/SmbClient.h"

namespace {

TEST(ClientLibraries, InstalledClientsLoadWithEveryFunction) {
  std::string error;
  auto mariaDb = LoadMariaDbApi(kMariaDbClientLibrary, error);
  ASSERT_NE(mariaDb, nullptr) << error;
#define TOLVANE_CHECK(name) EXPECT_NE(mariaDb->name, nullptr) << #name;
  TOLVANE_MARIADB_FUNCTIONS(TOLVANE_CHECK)
#undef TOLVANE_CHECK
  auto smb = LoadSmbClientApi(kSmbClientLibrary, error);
  ASSERT_NE(smb, nullptr) << error;
#define TOLVANE_CHECK(name) EXPECT_NE(smb->name, nullptr) << #name;
  TOLVANE_SMBCLIENT_FUNCTIONS(TOLVANE_CHECK)
#undef TOLVANE_CHECK
  // The process's own clients are the same libraries.
  EXPECT_NE(MariaDbClient(), nullptr);
  EXPECT_EQ(MariaDbClientMissingText(), L"");
  EXPECT_NE(SmbClient(), nullptr);
  EXPECT_EQ(SmbClientMissingText(), L"");
}

TEST(ClientLibraries, MissingFileOrFunctionsSayWhich) {
  struct Case {
    const char* file;
    const char* expectedInError;
  };
  const Case cases[] = {
      {"libtolvane-no-such-client.so.9", "libtolvane-no-such-client.so.9"},
      // A library that loads but is no client.
      {"libm.so.6", "mysql_init"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    EXPECT_EQ(LoadMariaDbApi(c.file, error), nullptr);
    EXPECT_NE(error.find(c.expectedInError), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(LoadSmbClientApi("libm.so.6", error), nullptr);
  EXPECT_NE(error.find("smbc_new_context"), std::string::npos) << error;
}

TEST(ClientLibraries, MissingTextNamesTheLibraryAndTheReason) {
  const std::wstring text =
      MissingClientLibraryText(L"SMB client", "libsmbclient.so.0", "cannot open shared object");
  EXPECT_NE(text.find(L"SMB client"), std::wstring::npos);
  EXPECT_NE(text.find(L"libsmbclient.so.0"), std::wstring::npos);
  EXPECT_NE(text.find(L"cannot open shared object"), std::wstring::npos);
}

}  // namespace
