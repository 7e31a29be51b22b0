#pragma once
// A modeless wizard of stacked pages with Back, Next, Finish and Cancel, as the surface tools
// use it: the deriving sheet sets the buttons on each page's activation and decides whether
// Next, Back, Finish and Cancel may go ahead. Button texts come from the language keys
// "ID_WIZBACK", "ID_WIZNEXT", "ID_WIZFINISH", "ID_WIZCANCEL". Whatever hides the sheet (Cancel,
// Finish, its close box, its owner) runs OnSheetHidden once, where a wizard takes out of the 3D
// view what it put there; shown again, the active page is activated anew.
#include <vector>

#include "platform/ui/Dialog.h"

class QPushButton;
class QStackedWidget;
namespace plat {
class Window;
}

class WizardSheet : public plat::Dialog {
 public:
  static constexpr int kBackId = 12323, kNextId = 12324, kFinishId = 12325;
  enum Buttons { kBack = 1, kNext = 2, kFinish = 4, kDisabledFinish = 8 };

  WizardSheet(UINT idd, plat::WindowBase* parent);
  ~WizardSheet() override;

  /// A new empty page (a window whose messages the sheet may map), added last.
  plat::Window* AddPage();
  int ActivePage() const;
  /// Shows page index and runs its activation.
  void SetActivePage(int index);
  /// Which of Back, Next and Finish show and are enabled (Buttons flags).
  void SetWizardButtons(int flags);
  QPushButton* Button(int id) const;

  /// The buttons as a click would press them.
  void PressBack();
  void PressNext();
  void PressFinish();
  void PressCancel();

 protected:
  void OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { PressCancel(); }
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  /// The sheet is hidden or ends: switch off the handles and markers it put into the 3D view.
  virtual void OnSheetHidden() {}

  virtual void OnPageActivated(int page) {}
  /// False keeps the page.
  virtual bool OnWizardNext(int page) { return true; }
  virtual bool OnWizardBack(int page) { return true; }
  /// False keeps the sheet open.
  virtual bool OnWizardFinish() { return true; }
  virtual bool OnQueryCancel() { return true; }

 private:
  /// OnSheetHidden once per showing (also for a sheet that ends without being shown).
  void SwitchOff();

  QStackedWidget* pages_;
  std::vector<plat::Window*> pageWindows_;
  bool inView_ = true;  ///< what the pages put into the 3D view may be on
};
