#pragma once
// The options dialog (dialog 190): a list of eight pages (control 490) and the chosen page
// beside it. The pages are rebuilt at every opening, so each opening shows the current
// settings; OK stores every page, Cancel nothing. Print and Network open only after the
// access code (setting OPTIONS_ACCESS_CODE) has been typed.
#include <memory>
#include <vector>

#include <QString>

#include "app/options/OptionsServices.h"
#include "platform/ui/Dialog.h"

class COptionChildDlg;
class QListWidget;
struct AppSettings;

class COptionDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 190;
  static constexpr int kPageList = 490;
  static constexpr int kPageCount = 8;
  static constexpr int kPrintPage = 6;
  static constexpr int kNetworkPage = 7;

  /// settings: the record the pages edit (never null); parent: the main window, which
  /// receives UM_3D_APPEARANCE_CHANGED from the 3D page.
  COptionDlg(AppSettings* settings, plat::WindowBase* parent, OptionsServices services = {});
  ~COptionDlg() override;

  /// Shows the page at index and hides all others; an index outside the pages does nothing.
  void ShowPage(int index);

  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  /// The page at index, or null.
  COptionChildDlg* GetPage(int index) const;
  QListWidget* GetPageList() const { return list_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override { OnOkButton(); }

 private:
  struct OptionChild {
    QString name;
    std::unique_ptr<COptionChildDlg> page;
    bool shown = false;  ///< only a page the user has seen can hold refused input
  };

  void DeletePages();
  void CreatePages();
  void OnPageSelChange();
  /// Stores every page in list order, visited or not, then ends with IDOK.
  void OnOkButton();
  /// True when the user types the access code in the password dialog.
  bool AskAccessCode();

  AppSettings* settings_;
  OptionsServices services_;
  QListWidget* list_;
  std::vector<OptionChild> pages_;
};
