#pragma once
// Network options (dialog 214): the MySQL server, the network share and where project
// archives are kept, with a test button for the server and one for the share.
#include <string>

#include "app/options/COptionChildDlg.h"
#include "app/options/OptionsServices.h"

class QComboBox;
class QLineEdit;
namespace plat {
class CIPAddressCtrl;
}

class COptionNetWorkDlg : public COptionChildDlg {
 public:
  static constexpr UINT IDD = 214;
  COptionNetWorkDlg(AppSettings* settings, plat::WindowBase* parent,
                    const OptionsServices& services);

  void LoadSettings() override;
  void StoreSettings() override;
  /// The port must be a number from 0 to 65535; otherwise a message says so.
  bool ValidateControls() override;

 private:
  /// Reads the page's members from the controls; false when the port is refused.
  bool ReadControls();
  /// Tries the MySQL server of 1346 and 1347 with the program's account; shows one of the
  /// two connection messages; stores nothing.
  void OnTestDatabase();
  /// Tries the share of 1351 and 1353 with the page's user and password; same messages.
  void OnTestShare();
  /// The connect result; a failure also names a missing client library.
  void ShowConnectResult(bool connected, const std::wstring& missingLibrary);

  OptionsServices services_;
  plat::CIPAddressCtrl* serverAddress_;
  QLineEdit* portEdit_;
  plat::CIPAddressCtrl* shareAddress_;
  QLineEdit* shareDirEdit_;
  QComboBox* driveCombo_;
  QLineEdit* userEdit_;
  QLineEdit* passwordEdit_;
  QComboBox* storeCombo_;

  // Members read from the controls.
  std::wstring shareDir_;
  std::wstring user_;
  std::wstring password_;  ///< secret: never traced
  unsigned port_ = 0;
  int storeMode_ = 0;
};
