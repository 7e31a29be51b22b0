#pragma once
// The base of the option pages: a child dialog embedded in the options dialog that copies
// settings into its controls (LoadSettings) and back (StoreSettings, on the dialog's OK).
#include "platform/ui/Dialog.h"

struct AppSettings;

class COptionChildDlg : public plat::Dialog {
 public:
  /// The page edits *settings (never null); parent is the options dialog.
  COptionChildDlg(UINT idd, AppSettings* settings, plat::WindowBase* parent);

  /// Settings into controls; also applies the page's language texts.
  virtual void LoadSettings() = 0;
  /// Controls into settings.
  virtual void StoreSettings() = 0;
  /// False (after telling the user) when a control holds a value the page refuses; the
  /// options dialog then stores nothing and stays open.
  virtual bool ValidateControls() { return true; }

  /// The page's size in pixels (every page has the same).
  static constexpr int kWidth = 440;
  static constexpr int kHeight = 440;

 protected:
  // Enter, Escape and WM_CLOSE do nothing in a page.
  void OnOK() override {}
  void OnCancel() override {}

  AppSettings* settings_;
};
