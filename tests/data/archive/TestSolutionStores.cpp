// Project stores against a real mariadbd and a real smbd on 127.0.0.1.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "ArchiveTestTools.h"
#include "FakeSolutionModels.h"
#include "data/archive/MySqlSolutionStore.h"
#include "data/archive/ShareSolutionStore.h"
#include "data/archive/SolutionLoader.h"
#include "data/archive/SolutionSaver.h"
#include "data/archive/SolutionStores.h"
#include "platform/core/TextCodec.h"
#include "support/MariaDbServer.h"
#include "support/SambaServer.h"

namespace fs = std::filesystem;

namespace {

// This one name combines dots, spaces, non-ASCII characters and an apostrophe. It therefore tests
// quoting and GBK conversion in the database as well as UTF-8 file naming on the share.
const std::wstring kName = L"1.2.3\u5f20\u4e09 O'Brien Implant Project.IMPdata";

// Binary mode keeps each byte as stored. A file that cannot be opened reads as an empty string, so
// comparing it with non-empty expected text still fails.
std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed when the
// statement ends and the next line can already read the file. Zero bytes are written too, because
// the string's own length is used.
void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Gives two uppercase digits per byte, the form SQL HEX() returns. The loop variable is unsigned
// so that bytes from 0x80 up cannot give a negative index: 0xD5 becomes digits[13] and digits[5],
// "D5".
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}

/// Messages read as their key with a place for the reason.
struct ReasonUi : RecordingUi {
  // The added placeholder gives the saver somewhere to put its reason, so tests can check the text
  // after the key. With a plain RecordingUi the recorded message is the bare key, as
  // SaveAndLoadThroughBothStores expects.
  std::wstring LangText(const char* key) override { return RecordingUi::LangText(key) + L" %1"; }
};

/// One mariadbd and one smbd for the whole suite; each test uses its own names and files.
class SolutionStoresTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. A server that does not start is recorded as
  // text instead of asserted here, and an empty error string means that the server is up.
  static void SetUpTestSuite() {
    mysql = std::make_unique<MariaDbServer>();
    if (!mysql->Start() || !mysql->CreateAccount("planner", "zj-secret")) {
      // The stored text must not be empty, since empty stands for success. A failed account
      // creation that leaves no error of its own therefore gets a fixed text.
      mysqlError = mysql->Error().empty() ? "account not created" : mysql->Error();
    }
    samba = std::make_unique<SambaServer>();
    if (!samba->Start("share-secret")) sambaError = samba->Error();
  }
  // Destroys both server objects when the suite ends, instead of leaving the static pointers to be
  // cleaned up at process exit.
  static void TearDownTestSuite() {
    mysql.reset();
    samba.reset();
  }

  // Reads the port from the running server, so it can only be called after the suite setup. Each
  // call returns a fresh copy, which a test can change without affecting the others.
  SolutionStoreConfig ServerConfig() const {
    SolutionStoreConfig c;
    c.mode = kSolutionStoreServer;
    c.serverHost = L"127.0.0.1";
    c.serverPort = mysql->Port();
    c.serverUser = L"planner";
    c.serverPassword = L"zj-secret";
    return c;
  }
  // The share counterpart of ServerConfig. Share and user names come from the server object as
  // UTF-8 and are widened for the config. Tests that need both stores copy these fields into a
  // server config.
  SolutionStoreConfig ShareConfig() const {
    SolutionStoreConfig c;
    c.mode = kSolutionStoreShare;
    c.shareServer = L"127.0.0.1";
    c.sharePort = samba->Port();
    c.shareName = plat::Utf8ToWide(samba->ShareName());
    c.shareUser = plat::Utf8ToWide(samba->User());
    c.sharePassword = L"share-secret";
    return c;
  }
  void NeedMysql() {
    if (!mysqlError.empty()) GTEST_SKIP() << "mariadbd: " << mysqlError;
  }
  void NeedSamba() {
    if (!sambaError.empty()) GTEST_SKIP() << "smbd: " << sambaError;
  }

  static std::unique_ptr<MariaDbServer> mysql;
  static std::unique_ptr<SambaServer> samba;
  static std::string mysqlError, sambaError;
  // A new fixture object is built for each test, so this folder is not shared, unlike the static
  // servers, whose rows and files outlast a single test.
  ScratchFolder local{"tolvane-store"};
};

std::unique_ptr<MariaDbServer> SolutionStoresTest::mysql;
std::unique_ptr<SambaServer> SolutionStoresTest::samba;
std::string SolutionStoresTest::mysqlError;
std::string SolutionStoresTest::sambaError;

}  // namespace

TEST_F(SolutionStoresTest, ServerStoringANameTwiceKeepsOneRowWithTheSecondArchive) {
  NeedMysql();
  const auto file = local.Path() / "a";
  std::vector<std::wstring> shown;
  // The callback collects what the store reports to the user. The last check of the test expects
  // it to stay empty, so successful calls must be silent.
  const MySqlSolutionStore store(ServerConfig(),
                                 [&](const std::wstring& t) { shown.push_back(t); });
  // The explicit length keeps the embedded zero, where a plain C string would end: 5 + 1 + 7 = 13
  // bytes.
  WriteFile(file, std::string("first\0archive", 13));
  ASSERT_TRUE(store.Store(file, kName));
  // Zero, 0x01, 0xFF, a quote and a backslash are bytes that text handling or SQL quoting could
  // alter. The literal has 18 characters, and the length of 19 also takes in its closing zero.
  WriteFile(file, std::string("second\0\x01\xff'archive\\", 19));
  ASSERT_TRUE(store.Store(file, kName));

  // Comparing hex digits keeps the query plain ASCII, so neither the apostrophe in the name nor
  // the character set of the querying connection affects the match.
  const std::string key = *plat::ConvertToCodePage(kName, "GBK");
  EXPECT_EQ(
      mysql->QueryValue("SELECT COUNT(*) FROM kvt.solution WHERE HEX(name)='" + Hex(key) + "'"),
      "1");
  // HEX(name) shows the bytes in the column's own character set, so the GBK comparison above
  // depends on this setting.
  EXPECT_EQ(
      mysql->QueryValue("SELECT CHARACTER_SET_NAME FROM information_schema.COLUMNS WHERE "
                        "TABLE_SCHEMA='kvt' AND TABLE_NAME='solution' AND COLUMN_NAME='name'"),
      "gbk");
  // Fetching to a new path ensures that the compared bytes came from the server and not from the
  // file that was stored.
  const auto fetched = local.Path() / "fetched";
  ASSERT_TRUE(store.Fetch(kName, fetched));
  EXPECT_EQ(FileText(fetched), std::string("second\0\x01\xff'archive\\", 19));
  EXPECT_TRUE(shown.empty());
}

TEST_F(SolutionStoresTest, ServerFetchOfAMissingRowFailsAndTouchesNothing) {
  NeedMysql();
  const auto file = local.Path() / "kept";
  // The file exists beforehand, so a fetch that opened or truncated its target before finding the
  // row would be noticed.
  WriteFile(file, "local copy");
  EXPECT_FALSE(MySqlSolutionStore(ServerConfig()).Fetch(L"no such project", file));
  EXPECT_EQ(FileText(file), "local copy");
}

TEST_F(SolutionStoresTest, ServerWithAWrongPasswordFails) {
  NeedMysql();
  auto config = ServerConfig();
  config.serverPassword = L"wrong";
  const auto file = local.Path() / "kept";
  WriteFile(file, "local copy");
  const MySqlSolutionStore store(config);
  EXPECT_FALSE(store.Store(file, L"wrong password project"));
  // A row under this name may or may not exist, depending on which tests ran before. The refused
  // login must give the same result either way.
  EXPECT_FALSE(store.Fetch(kName, file));
  EXPECT_EQ(FileText(file), "local copy");
}

TEST_F(SolutionStoresTest, StoppedServerFails) {
  NeedMysql();
  // A server of its own is started here, because stopping the suite's server would break the other
  // tests.
  MariaDbServer stopped;
  if (!stopped.Start() || !stopped.CreateAccount("planner", "zj-secret"))
    GTEST_SKIP() << stopped.Error();
  auto config = ServerConfig();
  config.serverPort = stopped.Port();
  const auto file = local.Path() / "a";
  WriteFile(file, "archive");
  // This success shows that the account and port work, so the failures below come from the stop.
  // Each call builds a new store, so no store object is carried across it.
  ASSERT_TRUE(MySqlSolutionStore(config).Store(file, L"p"));
  stopped.Stop();
  EXPECT_FALSE(MySqlSolutionStore(config).Store(file, L"p"));
  EXPECT_FALSE(MySqlSolutionStore(config).Fetch(L"p", local.Path() / "b"));
  EXPECT_FALSE(fs::exists(local.Path() / "b"));
}

TEST_F(SolutionStoresTest, ShareCopiesBothWaysAndOverwrites) {
  NeedSamba();
  const ShareSolutionStore share(ShareConfig());
  EXPECT_TRUE(share.CanConnect());
  const auto file = local.Path() / "a";
  // The first copy is 200000 bytes and the second only 6. An overwrite that did not truncate would
  // leave old bytes after "second" and fail the comparison.
  WriteFile(file, std::string(200000, 'x'));
  ASSERT_TRUE(share.CopyToShare(file, kName));
  WriteFile(file, "second");
  ASSERT_TRUE(share.CopyToShare(file, kName));
  // Looks straight into the folder smbd serves, which checks the UTF-8 file name independently of
  // CopyFromShare.
  EXPECT_EQ(FileText(samba->ShareFolder() / plat::WideToUtf8(kName)), "second");
  const auto back = local.Path() / "back";
  ASSERT_TRUE(share.CopyFromShare(kName, back));
  EXPECT_EQ(FileText(back), "second");
}

TEST_F(SolutionStoresTest, ShareWithAWrongPasswordOrAMissingFileFails) {
  NeedSamba();
  auto config = ShareConfig();
  config.sharePassword = L"wrong";
  const auto file = local.Path() / "kept";
  WriteFile(file, "local copy");
  const ShareSolutionStore wrong(config);
  EXPECT_FALSE(wrong.CanConnect());
  EXPECT_FALSE(wrong.CopyToShare(file, L"wrong password project"));
  // A refused copy must not leave even an empty file on the share.
  EXPECT_FALSE(fs::exists(samba->ShareFolder() / "wrong password project"));
  // Here the login is right and only the file is missing, so this covers a different failure from
  // the ones above, with the same demand that the local file stays untouched.
  EXPECT_FALSE(ShareSolutionStore(ShareConfig()).CopyFromShare(L"not on the share", file));
  EXPECT_EQ(FileText(file), "local copy");
}

// No account name: the share is opened under the caller's own user name.
TEST_F(SolutionStoresTest, ShareWithoutAnAccountNameUsesTheCallersName) {
  NeedSamba();
  // Makes the caller's user name equal to the account smbd knows, replacing any value already set,
  // before the config's own user name is cleared.
  setenv("USER", samba->User().c_str(), 1);
  auto config = ShareConfig();
  config.shareUser.clear();
  const auto file = local.Path() / "a";
  WriteFile(file, "own name");
  ASSERT_TRUE(ShareSolutionStore(config).CopyToShare(file, L"own name project"));
  EXPECT_EQ(FileText(samba->ShareFolder() / "own name project"), "own name");
  // With the password gone as well the connection must fail, so the user name alone is not enough.
  config.sharePassword.clear();
  EXPECT_FALSE(ShareSolutionStore(config).CanConnect());
}

TEST_F(SolutionStoresTest, StoppedShareFails) {
  NeedSamba();
  SambaServer stopped;
  if (!stopped.Start("share-secret")) GTEST_SKIP() << stopped.Error();
  auto config = ShareConfig();
  // Only the port changes. The share name and account still come from the suite's smbd, so both
  // SambaServer objects must use the same ones, which the first copy confirms.
  config.sharePort = stopped.Port();
  const auto file = local.Path() / "a";
  WriteFile(file, "archive");
  ASSERT_TRUE(ShareSolutionStore(config).CopyToShare(file, L"x"));
  stopped.Stop();
  EXPECT_FALSE(ShareSolutionStore(config).CopyToShare(file, L"x"));
  EXPECT_FALSE(ShareSolutionStore(config).CopyFromShare(L"x", local.Path() / "b"));
  EXPECT_FALSE(ShareSolutionStore(config).CanConnect());
  EXPECT_FALSE(fs::exists(local.Path() / "b"));
}

TEST_F(SolutionStoresTest, ModeThreeFetchFallsBackToTheServer) {
  NeedMysql();
  NeedSamba();
  const auto file = local.Path() / "a";
  WriteFile(file, "from the server");
  // The file is put on the database server only, so a successful fetch below cannot have come from
  // the share.
  ASSERT_TRUE(MySqlSolutionStore(ServerConfig()).Store(file, L"fallback project"));

  auto config = ServerConfig();
  const auto share = ShareConfig();
  config.mode = kSolutionStoreShareAndServer;
  // The share port is left out here because each case sets its own.
  config.shareServer = share.shareServer;
  config.shareName = share.shareName;
  config.shareUser = share.shareUser;
  config.sharePassword = share.sharePassword;
  struct {
    const char* what;
    int sharePort;
  } cases[] = {{"share reachable but without the file", samba->Port()},
               {"share unreachable", FindFreeLoopbackPort()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    config.sharePort = c.sharePort;
    // Removes the copy fetched by the previous case, which would otherwise satisfy the content
    // check even if this fetch wrote nothing.
    fs::remove(local.Path() / "fallback project");
    EXPECT_TRUE(SolutionStores(config).Fetch(local.Path(), L"fallback project"));
    EXPECT_EQ(FileText(local.Path() / "fallback project"), "from the server");
  }
}

TEST_F(SolutionStoresTest, SaveAndLoadThroughBothStores) {
  NeedMysql();
  NeedSamba();
  if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip not installed";
  auto config = ServerConfig();
  const auto share = ShareConfig();
  config.mode = kSolutionStoreShareAndServer;
  config.shareServer = share.shareServer;
  config.sharePort = share.sharePort;
  config.shareName = share.shareName;
  config.shareUser = share.shareUser;
  config.sharePassword = share.sharePassword;

  ArchiveSandbox box;
  FakeProject project;
  project.measurements.measurements.push_back({SMeaData{}, MakePolyline(2, 0)});
  // A recognisable value that must survive saving, storing, fetching and loading.
  project.measurements.measurements[0].record.ViewId = 3050;
  RecordingUi saveUi;
  ASSERT_EQ(SolutionSaver(box.place, config, saveUi).Save(project.Sources()),
            SolutionSaveResult::Saved);
  const std::string name = plat::WideToUtf8(box.place.ArchiveName());
  // The share must hold the same bytes as the local archive, not merely a file of that name.
  EXPECT_EQ(FileText(samba->ShareFolder() / name), FileText(box.place.ArchivePath()));

  // Another workstation without the local copy gets it from the stores.
  fs::remove(box.place.ArchivePath());
  RecordingUi loadUi;
  FakeProject loaded;
  EXPECT_EQ(SolutionLoader(box.place, config, loadUi).Load(loaded.Sinks(), 0),
            SolutionLoadResult::Loaded);
  ASSERT_EQ(loaded.measurements.measurements.size(), 1u);
  EXPECT_EQ(loaded.measurements.measurements[0].record.ViewId, 3050);

  // A failed server copy is reported as that alone; the local archive stays.
  config.serverPassword = L"wrong";
  RecordingUi failUi;
  EXPECT_EQ(SolutionSaver(box.place, config, failUi).Save(project.Sources()),
            SolutionSaveResult::StoreFailed);
  // Comparing the whole list also rules out a message about the share, whose settings are still
  // valid.
  EXPECT_EQ(failUi.messages, std::vector<std::wstring>{L"ID_MSG_SAVE_SOLUTION_NOT_ON_SERVER"});
  EXPECT_TRUE(fs::exists(box.place.ArchivePath()));
}

// A save with the server stopped writes the archive on this computer and says so: saved here,
// not stored on the server, and the server's reason (naming it), in one message.
TEST_F(SolutionStoresTest, ASaveWithTheServerStoppedSaysItIsSavedHereAndWhyNotOnTheServer) {
  NeedMysql();
  if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip not installed";
  MariaDbServer stopped;
  if (!stopped.Start() || !stopped.CreateAccount("planner", "zj-secret"))
    GTEST_SKIP() << stopped.Error();
  // Starting and then stopping a server gives a port on which one really ran and no longer
  // answers.
  stopped.Stop();
  auto config = ServerConfig();
  config.serverPort = stopped.Port();
  ReasonUi ui;
  ArchiveSandbox box;
  FakeProject project;
  project.measurements.measurements.push_back({SMeaData{}, MakePolyline(2, 0)});
  EXPECT_EQ(SolutionSaver(box.place, config, ui).Save(project.Sources()),
            SolutionSaveResult::StoreFailed);
  EXPECT_TRUE(fs::is_regular_file(box.place.ArchivePath()));
  ASSERT_EQ(ui.messages.size(), 1u);
  const std::wstring prefix = L"ID_MSG_SAVE_SOLUTION_NOT_ON_SERVER ";
  // rfind with start position 0 can only match at the beginning, so this is a "starts with" test.
  // What follows the prefix is the reason put in place of %1.
  EXPECT_EQ(ui.messages[0].rfind(prefix, 0), 0u) << plat::WideToUtf8(ui.messages[0]);
  EXPECT_NE(ui.messages[0].find(L"127.0.0.1"), std::wstring::npos)
      << plat::WideToUtf8(ui.messages[0]);
}

// A save the share did not take writes the archive on this computer and says so: saved here,
// not copied to the share, the share and why; with the server out of reach too, both in one
// message, the share's line first.
TEST_F(SolutionStoresTest, ASaveTheShareDidNotTakeSaysItIsSavedHereAndWhyNotOnTheShare) {
  if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip not installed";
  // One unused port serves as both the dead share and the dead server.
  const int nobody = FindFreeLoopbackPort();
  struct {
    const char* what;
    int mode;
    bool onSamba;  ///< the suite's smbd, else a port nothing listens on
    const wchar_t* sharePassword;
  } cases[] = {
      {"nothing listens on the share's port", kSolutionStoreShare, false, L"share-secret"},
      {"smbd refuses the password", kSolutionStoreShare, true, L"wrong"},
      {"neither share nor server listens", kSolutionStoreShareAndServer, false, L"share-secret"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the case that needs smbd is passed over when it did not start; the other two run
    // without it.
    if (c.onSamba && !sambaError.empty()) continue;
    SolutionStoreConfig config;
    config.mode = c.mode;
    config.shareServer = L"127.0.0.1";
    config.sharePort = c.onSamba ? samba->Port() : nobody;
    // A fixed name, because two of the cases have no smbd to ask. The expected message below
    // contains the same name.
    config.shareName = L"projects";
    config.shareUser = plat::Utf8ToWide(c.onSamba ? samba->User() : "planner");
    config.sharePassword = c.sharePassword;
    config.serverHost = L"127.0.0.1";
    config.serverPort = nobody;
    ReasonUi ui;
    ArchiveSandbox box;
    FakeProject project;
    project.measurements.measurements.push_back({SMeaData{}, MakePolyline(2, 0)});
    EXPECT_EQ(SolutionSaver(box.place, config, ui).Save(project.Sources()),
              SolutionSaveResult::StoreFailed);
    EXPECT_TRUE(fs::is_regular_file(box.place.ArchivePath()));
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::wstring& told = ui.messages[0];
    const std::size_t lineEnd = told.find(L'\n');
    // Without a line break lineEnd is npos, and substr then returns the whole message, so one-line
    // and two-line messages are handled alike.
    const std::wstring shareLine = told.substr(0, lineEnd);
    const std::wstring share = L"ID_MSG_SAVE_SOLUTION_NOT_ON_SHARE smb://127.0.0.1:" +
                               std::to_wstring(config.sharePort) + L"/projects: ";
    EXPECT_EQ(shareLine.rfind(share, 0), 0u) << plat::WideToUtf8(told);
    // The line must be longer than its fixed start, so some reason follows the colon. Its wording
    // is left open.
    EXPECT_GT(shareLine.size(), share.size()) << "why";
    // A second line must be present exactly when the mode includes the server. In share mode the
    // server settings are filled in too, but must not lead to a server line.
    ASSERT_EQ(lineEnd != std::wstring::npos, c.mode == kSolutionStoreShareAndServer)
        << plat::WideToUtf8(told);
    if (lineEnd == std::wstring::npos) continue;
    const std::wstring serverLine = told.substr(lineEnd + 1);
    EXPECT_EQ(serverLine.rfind(L"ID_MSG_SAVE_SOLUTION_NOT_ON_SERVER ", 0), 0u)
        << plat::WideToUtf8(told);
    EXPECT_NE(serverLine.find(L"127.0.0.1"), std::wstring::npos) << plat::WideToUtf8(told);
  }
}

TEST_F(SolutionStoresTest, DamagedStoredCopyLeavesTheLocalArchive) {
  NeedMysql();
  if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip not installed";
  ArchiveSandbox box;
  FakeProject project;
  project.measurements.measurements.push_back({SMeaData{}, MakePolyline(2, 0)});
  project.measurements.measurements[0].record.ViewId = 3059;
  RecordingUi saveUi;
  // Saved with a default config, so that a good local archive exists before a bad copy is placed
  // on the server.
  ASSERT_EQ(SolutionSaver(box.place, {}, saveUi).Save(project.Sources()),
            SolutionSaveResult::Saved);
  const std::string good = FileText(box.place.ArchivePath());

  const auto garbage = local.Path() / "garbage";
  WriteFile(garbage, "not an archive");
  // Stored under the archive's own name, so the loader finds this copy when it asks the server for
  // the project.
  ASSERT_TRUE(MySqlSolutionStore(ServerConfig()).Store(garbage, box.place.ArchiveName()));
  RecordingUi loadUi;
  FakeProject loaded;
  EXPECT_EQ(SolutionLoader(box.place, ServerConfig(), loadUi).Load(loaded.Sinks(), 0),
            SolutionLoadResult::Loaded);
  // The damaged copy is reported once, yet the load still succeeds, with the data from the local
  // archive.
  EXPECT_EQ(loadUi.Count(L"ID_MSG_LOAD_SOLUTION_FAIL"), 1);
  ASSERT_EQ(loaded.measurements.measurements.size(), 1u);
  EXPECT_EQ(loaded.measurements.measurements[0].record.ViewId, 3059);
  // The local archive must keep its exact bytes, so the fetched copy may not replace it before it
  // has proved readable.
  EXPECT_EQ(FileText(box.place.ArchivePath()), good);
}
