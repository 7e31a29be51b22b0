/*
 * Builds the page for the database server, the shared folder and the place where projects are
 * kept, and lets the user test both connections before saving. ReadControls is the centre: it
 * copies the text fields, the store choice and the port into members, which StoreSettings and the
 * two test handlers then use. Addresses and the drive are read straight from their controls.
 * ValidateControls refuses a bad port with a message, both for the dialog's OK and for the
 * database test. Both tests report through ShowConnectResult and leave the settings untouched.
 */
#include "app/options/COptionNetWorkDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "basics/AppSettings.h"
#include "basics/LanguageText.h"
#include "app/options/ConnectionTests.h"
#include "app/options/OptionValues.h"
#include "app/options/PageControls.h"
#include "data/clientlibs/MariaDbClient.h"
#include "data/clientlibs/SmbClient.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "platform/ui/CIPAddressCtrl.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr int kServerAddress = 1346, kPortEdit = 1347, kTestDatabase = 1348;
constexpr int kShareAddress = 1351, kShareDir = 1353, kDriveCombo = 1315;
constexpr int kUserEdit = 1355, kPasswordEdit = 1354, kTestShare = 1356, kStoreCombo = 1352;
constexpr int kServerCaption = 1600, kPortCaption = 1601, kShareCaption = 1602,
              kShareDirCaption = 1603, kDriveCaption = 1604, kUserCaption = 1605,
              kPasswordCaption = 1606, kStoreCaption = 1607;

// Joins the four numbers with dots, the text form that LoadSettings hands back to
// IpAddressFromText.
std::wstring AddressText(const plat::CIPAddressCtrl* control) {
  const plat::IpAddressBytes b = control->GetAddress();
  return std::to_wstring(b[0]) + L"." + std::to_wstring(b[1]) + L"." + std::to_wstring(b[2]) +
         L"." + std::to_wstring(b[3]);
}
}  // namespace

COptionNetWorkDlg::COptionNetWorkDlg(AppSettings* settings, plat::WindowBase* parent,
                                     const OptionsServices& services)
    : COptionChildDlg(IDD, settings, parent), services_(services) {
  auto* layout = new QGridLayout(this);
  layout->addWidget(AddStatic(this, kServerCaption, QStringLiteral("Database server")), 0, 0);
  serverAddress_ = new plat::CIPAddressCtrl(this, kServerAddress);
  layout->addWidget(serverAddress_, 0, 1);
  layout->addWidget(AddStatic(this, kPortCaption, QStringLiteral("Port")), 1, 0);
  portEdit_ = AddEdit(this, kPortEdit);
  // Limits typing to five digits, but still lets through an empty field or 99999. ParsePort
  // therefore has to judge the finished text.
  portEdit_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), portEdit_));
  layout->addWidget(portEdit_, 1, 1);
  auto* testDatabase = new QPushButton(QStringLiteral("Test"), this);
  BindButton(kTestDatabase, testDatabase);
  layout->addWidget(testDatabase, 1, 2);

  layout->addWidget(AddStatic(this, kShareCaption, QStringLiteral("Share computer")), 2, 0);
  shareAddress_ = new plat::CIPAddressCtrl(this, kShareAddress);
  layout->addWidget(shareAddress_, 2, 1);
  layout->addWidget(AddStatic(this, kShareDirCaption, QStringLiteral("Share folder")), 3, 0);
  shareDirEdit_ = AddEdit(this, kShareDir);
  layout->addWidget(shareDirEdit_, 3, 1);
  layout->addWidget(AddStatic(this, kDriveCaption, QStringLiteral("Drive")), 4, 0);
  QStringList drives;
  // The entry's index is the number given to DriveText, and LoadSettings selects by the index from
  // DriveIndexOf, so the list must stay complete and in this order.
  for (int i = 0; i < 26; ++i) drives << QString::fromStdWString(DriveText(i));
  driveCombo_ = AddCombo(this, kDriveCombo, drives, false);
  layout->addWidget(driveCombo_, 4, 1);
  layout->addWidget(AddStatic(this, kUserCaption, QStringLiteral("User")), 5, 0);
  userEdit_ = AddEdit(this, kUserEdit);
  layout->addWidget(userEdit_, 5, 1);
  layout->addWidget(AddStatic(this, kPasswordCaption, QStringLiteral("Password")), 6, 0);
  passwordEdit_ = AddEdit(this, kPasswordEdit);
  passwordEdit_->setEchoMode(QLineEdit::Password);
  layout->addWidget(passwordEdit_, 6, 1);
  auto* testShare = new QPushButton(QStringLiteral("Test"), this);
  BindButton(kTestShare, testShare);
  layout->addWidget(testShare, 6, 2);
  // The fields of the settings record hold 63 characters.
  for (QLineEdit* edit : {shareDirEdit_, userEdit_, passwordEdit_}) {
    edit->setMaxLength(kNetTextCapacity - 1);
  }

  layout->addWidget(AddStatic(this, kStoreCaption, QStringLiteral("Keep projects")), 7, 0);
  // The position in this list is the stored value: 0 local, 1 share, 2 server, 3 share and server.
  // Reordering the entries would change the meaning of saved settings.
  storeCombo_ = AddCombo(this, kStoreCombo,
                         {QStringLiteral("Local"), QStringLiteral("Share"),
                          QStringLiteral("Server"), QStringLiteral("Share & Server")},
                         false);
  layout->addWidget(storeCombo_, 7, 1);
  layout->setRowStretch(8, 1);

  MapCommand(kTestDatabase, [this] { OnTestDatabase(); });
  MapCommand(kTestShare, [this] { OnTestShare(); });
}

void COptionNetWorkDlg::LoadSettings() {
  ApplyDialogLanguage(this, IDD);
  serverAddress_->SetAddress(plat::IpAddressFromText(settings_->NET_IP_ADDRESS));
  shareAddress_->SetAddress(plat::IpAddressFromText(settings_->NET_SHARE_IP_ADDRESS));
  portEdit_->setText(QString::number(static_cast<unsigned>(settings_->NET_IP_PORT)));
  shareDirEdit_->setText(QString::fromStdWString(settings_->NET_SHARE_HOST_DIR));
  userEdit_->setText(QString::fromStdWString(settings_->NET_SHARE_USER));
  passwordEdit_->setText(QString::fromStdWString(settings_->NET_SHARE_PWD));
  driveCombo_->setCurrentIndex(DriveIndexOf(settings_->NET_SHARE_LOCAL_DIRVER));
  // A value past the last entry, such as 4, selects nothing; the index -1 is then what
  // StoreSettings writes unless the user chooses an entry.
  storeCombo_->setCurrentIndex(settings_->SAVE_SOLUTION_IN_SERVER < storeCombo_->count()
                                   ? settings_->SAVE_SOLUTION_IN_SERVER
                                   : -1);
  // Brings the members in line with the controls right after loading.
  ReadControls();
}

// Reads the port last: if ParsePort refuses it, the result is false and port_ keeps its earlier
// value, but the folder, user, password and store mode are already updated. Callers that do not
// need the port can ignore the result.
bool COptionNetWorkDlg::ReadControls() {
  shareDir_ = CutToField(shareDirEdit_->text().toStdWString(), kNetTextCapacity);
  user_ = CutToField(userEdit_->text().toStdWString(), kNetTextCapacity);
  password_ = CutToField(passwordEdit_->text().toStdWString(), kNetTextCapacity);
  storeMode_ = storeCombo_->currentIndex();
  const std::optional<unsigned> port = ParsePort(portEdit_->text().toStdWString());
  if (!port) return false;
  port_ = *port;
  return true;
}

bool COptionNetWorkDlg::ValidateControls() {
  // Uses the same ParsePort as ReadControls, so a text accepted here is accepted there too.
  if (ParsePort(portEdit_->text().toStdWString())) return true;
  plat::MessageBox(GetSafeHwnd(), LoadLangString(L"ID_MESSAGE_PORT_RANGE"), std::wstring(),
                   MB_OK | MB_ICONWARNING);
  // Puts the cursor in the refused field; the options dialog brings this page to the front after
  // the false result.
  portEdit_->setFocus();
  return false;
}

void COptionNetWorkDlg::StoreSettings() {
  // A refused port keeps the stored one (the dialog checks before it stores).
  if (ReadControls()) settings_->NET_IP_PORT = static_cast<int>(port_);
  // The addresses come from their controls, so they are stored whatever ReadControls said about
  // the port.
  settings_->NET_IP_ADDRESS = AddressText(serverAddress_);
  settings_->NET_SHARE_IP_ADDRESS = AddressText(shareAddress_);
  // Relies on the ReadControls call above, which refreshes this and the next three members even
  // when it returns false.
  settings_->SAVE_SOLUTION_IN_SERVER = storeMode_;
  settings_->NET_SHARE_HOST_DIR = shareDir_;
  settings_->NET_SHARE_USER = user_;
  settings_->NET_SHARE_PWD = password_;
  // The drive is stored as the entry's text, not its index, and is cut to the capacity of its own
  // field.
  settings_->NET_SHARE_LOCAL_DIRVER =
      CutToField(driveCombo_->currentText().toStdWString(), kNetDriveCapacity);
}

void COptionNetWorkDlg::OnTestDatabase() {
  // A refused port ends the test after the message, so the result of the ReadControls call below
  // needs no check.
  if (!ValidateControls()) return;
  ReadControls();
  // Address and port are those now in the controls, saved or not. User and password come from the
  // settings record, since this page has no fields for the database login.
  ShowConnectResult(TestDatabaseConnection(AddressText(serverAddress_), port_,
                                           settings_->MYSQL_USER, settings_->MYSQL_PASSWORD),
                    MariaDbClientMissingText());
}

void COptionNetWorkDlg::OnTestShare() {
  // The result is ignored because it concerns the database port alone; a bad one there does not
  // stop the share test.
  ReadControls();
  // A local configuration carries the unsaved input to the test, so trying a share changes no
  // setting.
  SolutionStoreConfig config;
  config.shareServer = AddressText(shareAddress_);
  config.shareName = shareDir_;
  config.shareUser = user_;
  config.sharePassword = password_;
  // The share's port has no field on this page; it comes from the services given to the
  // constructor.
  config.sharePort = services_.sharePort;
  config.shareDriveLetter = driveCombo_->currentText().toStdWString();
  ShowConnectResult(TestShareConnection(config), SmbClientMissingText());
}

// The missing library text is empty when there is nothing to report. It is appended on its own
// line after a failure and ignored after a success.
void COptionNetWorkDlg::ShowConnectResult(bool connected, const std::wstring& missingLibrary) {
  std::wstring text =
      LoadLangString(connected ? L"ID_MESSAGE_CONNECT_SUCCESSFULLY" : L"ID_MESSAGE_CONNECT_FAILED");
  // Without the client library the test could not even try: say which one is missing.
  if (!connected && !missingLibrary.empty()) text += L"\n" + missingLibrary;
  plat::MessageBox(GetSafeHwnd(), text, std::wstring(), MB_OK);
}
