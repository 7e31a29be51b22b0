// Neither client library loads (the process is pointed at files that are not there before any
// use): every store and connection test fails cleanly and the stores say which library is
// missing; the local work goes on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "app/options/ConnectionTests.h"
#include "data/CImgInDB.h"
#include "data/archive/MySqlSolutionStore.h"
#include "data/archive/ShareSolutionStore.h"
#include "data/archive/SolutionStores.h"
#include "data/clientlibs/MariaDbClient.h"
#include "data/clientlibs/SmbClient.h"

namespace fs = std::filesystem;

namespace {

class MissingClientLibraries : public ::testing::Test {
 protected:
  // Runs once, before the first fixture of the suite is set up, so both names are in force before
  // a test here creates a store. The names differ, which lets a message be matched to its library.
  static void SetUpTestSuite() {
    UseMariaDbClientLibraryForTests("libmariadb-missing-for-test.so.3");
    UseSmbClientLibraryForTests("libsmbclient-missing-for-test.so.0");
  }
  void SetUp() override {
    // The process id keeps parallel runs apart. Tests within one process reuse the name, which
    // works because TearDown removes the folder.
    folder_ = fs::temp_directory_path() / ("tolvane-missing-clients-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    // The temporary stream closes at the end of the statement, so the archive is fully written
    // before the test body runs.
    std::ofstream(folder_ / "case.zip") << "archive";
    // Selects both stores, which the save test needs in order to see two failures from one call.
    config_.mode = kSolutionStoreShareAndServer;
    config_.serverHost = L"127.0.0.1";
    config_.serverPort = 3306;
    config_.shareServer = L"127.0.0.1";
    config_.shareName = L"share";
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<std::wstring> messages_;
  std::function<void(const std::wstring&)> Show() {
    return [this](const std::wstring& text) { messages_.push_back(text); };
  }
  fs::path folder_;
  SolutionStoreConfig config_;
};

TEST_F(MissingClientLibraries, StoresFailAndNameTheLibrary) {
  EXPECT_FALSE(ShareSolutionStore(config_, Show()).CopyToShare(folder_ / "case.zip", L"case.zip"));
  EXPECT_FALSE(ShareSolutionStore(config_, Show()).CopyFromShare(L"case.zip", folder_ / "b.zip"));
  EXPECT_FALSE(MySqlSolutionStore(config_, Show()).Store(folder_ / "case.zip", L"case.zip"));
  EXPECT_FALSE(MySqlSolutionStore(config_, Show()).Fetch(L"case.zip", folder_ / "b.zip"));
  // Each call must report exactly once and in call order: the share takes 0 and 1, the database 2
  // and 3. This is an ASSERT because the loops below index up to 3.
  ASSERT_EQ(messages_.size(), 4u);
  for (int i : {0, 1}) EXPECT_NE(messages_[i].find(L"libsmbclient-missing"), std::wstring::npos);
  for (int i : {2, 3}) EXPECT_NE(messages_[i].find(L"libmariadb-missing"), std::wstring::npos);
  // A failed fetch must not leave an empty or partial target file behind.
  EXPECT_FALSE(fs::exists(folder_ / "b.zip"));
  EXPECT_TRUE(fs::exists(folder_ / "case.zip")) << "the local archive stays";
}

TEST_F(MissingClientLibraries, BothStoresOfASaveReport) {
  const SolutionStores stores(config_, Show());
  const SolutionStoreOutcome outcome = stores.Store(folder_, L"case.zip");
  EXPECT_TRUE(outcome.shareFailed);
  EXPECT_TRUE(outcome.serverFailed);
  // Counted before the Fetch below, which may add messages of its own.
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_FALSE(stores.Fetch(folder_, L"other.zip"));
}

TEST_F(MissingClientLibraries, ConnectionTestsAndUploadFail) {
  EXPECT_FALSE(TestDatabaseConnection(L"127.0.0.1", 3306, L"root", L"zj"));
  EXPECT_FALSE(TestShareConnection(config_));
  CImgInDB upload;
  EXPECT_FALSE(upload.Connect(L"127.0.0.1", L"root", L"zj", L"qzv", 3306));
  // Here the full file name is expected, so the text must carry the name that was set and not a
  // built-in one.
  EXPECT_NE(MariaDbClientMissingText().find(L"libmariadb-missing-for-test.so.3"),
            std::wstring::npos);
  EXPECT_NE(SmbClientMissingText().find(L"libsmbclient-missing-for-test.so.0"), std::wstring::npos);
}

}  // namespace
