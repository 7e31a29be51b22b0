// The Network page's test buttons against a real mariadbd and smbd on 127.0.0.1.
#include "OptionsTestFixture.h"
#include "basics/LanguageText.h"
#include "app/options/ConnectionTests.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/CIPAddressCtrl.h"
#include "support/MariaDbServer.h"
#include "support/SambaServer.h"

namespace options_test {
namespace {

constexpr int kNetwork = COptionDlg::kNetworkPage;
// Control ids on the Network page, so they are looked up on the page and not on the dialog.
constexpr int kTestDatabase = 1348, kTestShare = 1356;

/// One mariadbd and one smbd for the suite.
class OptionsConnectionsTest : public OptionsDialogTest {
 protected:
  // A server that doesn't start is no assertion failure here; the reason is kept as text for
  // NeedMysql and NeedSamba to read.
  static void SetUpTestSuite() {
    mysql = std::make_unique<MariaDbServer>();
    if (!mysql->Start() || !mysql->CreateAccount("planner", "db-secret")) {
      // Start can succeed and only the account fail, possibly with an empty Error(). The fixed
      // text keeps mysqlError non-empty, since an empty string means the server is ready.
      mysqlError = mysql->Error().empty() ? "account not created" : mysql->Error();
    }
    samba = std::make_unique<SambaServer>();
    if (!samba->Start("share-secret")) sambaError = samba->Error();
  }
  static void TearDownTestSuite() {
    mysql.reset();
    samba.reset();
  }
  void NeedMysql() {
    if (!mysqlError.empty()) GTEST_SKIP() << "mariadbd: " << mysqlError;
  }
  void NeedSamba() {
    if (!sambaError.empty()) GTEST_SKIP() << "smbd: " << sambaError;
  }

  /// Presses a test button of the Network page and returns the message it shows.
  std::wstring PressTest(COptionDlg& dialog, int buttonId) {
    // The recorder has to exist before the click, because the message box is modal and click()
    // returns only after it has been answered. That is also why count and text can be read
    // straight afterwards.
    MessageBoxRecorder boxes(QMessageBox::Ok);
    qobject_cast<QAbstractButton*>(dialog.GetPage(kNetwork)->GetDlgItem(buttonId))->click();
    EXPECT_EQ(boxes.count, 1);
    EXPECT_TRUE(boxes.caption.isEmpty());
    return boxes.text.toStdWString();
  }

  // Static because the suite hooks are static and gtest builds a new fixture object for each test,
  // while the servers have to last across them.
  static std::unique_ptr<MariaDbServer> mysql;
  static std::unique_ptr<SambaServer> samba;
  static std::string mysqlError, sambaError;
};

std::unique_ptr<MariaDbServer> OptionsConnectionsTest::mysql;
std::unique_ptr<SambaServer> OptionsConnectionsTest::samba;
std::string OptionsConnectionsTest::mysqlError;
std::string OptionsConnectionsTest::sambaError;

// User and password come from settings_, address and port from the page. Each case therefore sets
// the account before opening the dialog and types the rest into the controls.
TEST_F(OptionsConnectionsTest, DatabaseButtonUsesThePageAndTheConfiguredAccount) {
  NeedMysql();
  const std::wstring connected = LoadLangString(L"ID_MESSAGE_CONNECT_SUCCESSFULLY");
  const std::wstring failed = LoadLangString(L"ID_MESSAGE_CONNECT_FAILED");
  struct {
    const char* how;
    std::wstring password;
    bool rightPort;
    std::wstring message;
  } cases[] = {{"right", L"db-secret", true, connected},
               {"wrong password", L"zj", true, failed},
               {"no server at the port", L"db-secret", false, failed}};
  for (const auto& c : cases) {
    // Starts each case from the same values, so nothing carries over from the previous one.
    settings_ = KnownSettings();
    settings_.MYSQL_USER = L"planner";
    settings_.MYSQL_PASSWORD = c.password;
    settings_.NET_IP_ADDRESS = L"10.9.9.9";  // the page's values are what counts
    const std::wstring before = Snapshot(settings_);
    auto dialog = Open();
    Unlock(*dialog, kNetwork);
    Control<plat::CIPAddressCtrl>(*dialog, kNetwork, 1346)->SetAddress(127, 0, 0, 1);
    // The wrong port is the one next to the server's, where the case expects nothing to answer.
    const int port = c.rightPort ? mysql->Port() : mysql->Port() + 1;
    Control<QLineEdit>(*dialog, kNetwork, 1347)->setText(QString::number(port));
    EXPECT_EQ(PressTest(*dialog, kTestDatabase), c.message) << c.how;
    // Compared while the dialog is still open: the button may read the typed address and port but
    // must not write them to the settings.
    EXPECT_EQ(Snapshot(settings_), before) << c.how;  // nothing stored
  }
}

TEST_F(OptionsConnectionsTest, DatabaseStoppedServerFails) {
  NeedMysql();
  settings_.MYSQL_USER = L"planner";
  settings_.MYSQL_PASSWORD = L"db-secret";
  auto dialog = Open();
  Unlock(*dialog, kNetwork);
  Control<plat::CIPAddressCtrl>(*dialog, kNetwork, 1346)->SetAddress(127, 0, 0, 1);
  Control<QLineEdit>(*dialog, kNetwork, 1347)->setText(QString::number(mysql->Port()));
  // Success comes first to prove that the typed values are right, so the failure after Stop can
  // only come from the missing server.
  EXPECT_EQ(PressTest(*dialog, kTestDatabase), LoadLangString(L"ID_MESSAGE_CONNECT_SUCCESSFULLY"));
  mysql->Stop();
  // The same dialog is pressed again, so a result or connection remembered from the first press
  // would show here.
  EXPECT_EQ(PressTest(*dialog, kTestDatabase), LoadLangString(L"ID_MESSAGE_CONNECT_FAILED"));
  EXPECT_FALSE(
      TestDatabaseConnection(L"127.0.0.1", unsigned(mysql->Port()), L"planner", L"db-secret"));
  // The server is shared by the suite, so it has to run again for tests that follow this one.
  ASSERT_TRUE(mysql->Start());
}

// Unlike the database test, account and password are typed into the page here, so all three cases
// start from identical settings and differ only in the controls.
TEST_F(OptionsConnectionsTest, ShareButtonUsesThePageValues) {
  NeedSamba();
  const std::wstring connected = LoadLangString(L"ID_MESSAGE_CONNECT_SUCCESSFULLY");
  const std::wstring failed = LoadLangString(L"ID_MESSAGE_CONNECT_FAILED");
  struct {
    const char* how;
    std::wstring password;
    std::wstring share;
    std::wstring message;
  } cases[] = {{"right", L"share-secret", plat::Utf8ToWide(samba->ShareName()), connected},
               {"wrong password", L"wrong", plat::Utf8ToWide(samba->ShareName()), failed},
               {"no such share", L"share-secret", L"nothere", failed}};
  for (const auto& c : cases) {
    settings_ = KnownSettings();
    const std::wstring before = Snapshot(settings_);
    OptionsServices services;
    // The page fields filled below hold no port for the share, so the test server's port reaches
    // the dialog through the services.
    services.sharePort = samba->Port();
    auto dialog = Open(services);
    Unlock(*dialog, kNetwork);
    Control<plat::CIPAddressCtrl>(*dialog, kNetwork, 1351)->SetAddress(127, 0, 0, 1);
    Control<QLineEdit>(*dialog, kNetwork, 1353)->setText(QString::fromStdWString(c.share));
    Control<QLineEdit>(*dialog, kNetwork, 1355)->setText(QString::fromStdString(samba->User()));
    Control<QLineEdit>(*dialog, kNetwork, 1354)->setText(QString::fromStdWString(c.password));
    EXPECT_EQ(PressTest(*dialog, kTestShare), c.message) << c.how;
    EXPECT_EQ(Snapshot(settings_), before) << c.how;
  }
}

TEST_F(OptionsConnectionsTest, ShareStoppedServerFails) {
  NeedSamba();
  // Uses a server of its own, so stopping it leaves the shared one running for other tests and
  // nothing has to be restarted.
  SambaServer stopped;
  if (!stopped.Start("share-secret")) GTEST_SKIP() << stopped.Error();
  OptionsServices services;
  services.sharePort = stopped.Port();
  auto dialog = Open(services);
  Unlock(*dialog, kNetwork);
  Control<plat::CIPAddressCtrl>(*dialog, kNetwork, 1351)->SetAddress(127, 0, 0, 1);
  Control<QLineEdit>(*dialog, kNetwork, 1353)->setText(QString::fromStdString(stopped.ShareName()));
  Control<QLineEdit>(*dialog, kNetwork, 1355)->setText(QString::fromStdString(stopped.User()));
  Control<QLineEdit>(*dialog, kNetwork, 1354)->setText("share-secret");
  EXPECT_EQ(PressTest(*dialog, kTestShare), LoadLangString(L"ID_MESSAGE_CONNECT_SUCCESSFULLY"));
  // The dialog and its typed values stay as they were, so the stopped server is the only
  // difference between the two presses.
  stopped.Stop();
  EXPECT_EQ(PressTest(*dialog, kTestShare), LoadLangString(L"ID_MESSAGE_CONNECT_FAILED"));
}

}  // namespace
}  // namespace options_test
