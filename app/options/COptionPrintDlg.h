#pragma once
// DICOM film printer options (dialog 211): edits one of the seven printer entries of the
// film print settings; CURRENT_PRINTER_ID is never changed here.
#include "app/options/COptionChildDlg.h"

class QComboBox;
class QLineEdit;
struct FilmPrintSettings;

class COptionPrintDlg : public COptionChildDlg {
 public:
  static constexpr UINT IDD = 211;
  COptionPrintDlg(AppSettings* settings, plat::WindowBase* parent);

  void LoadSettings() override;
  /// Writes the controls into the edited entry.
  void StoreSettings() override;
  int EditedEntry() const { return entry_; }

 private:
  void LoadEntry();
  /// A new entry chosen in combo 1458: asks whether to keep the edits of the one edited so
  /// far (Yes stores them), then shows the chosen one.
  void OnEntryChosen(int index);

  FilmPrintSettings* film_;
  int entry_ = 0;
  QComboBox* entryCombo_;
  QLineEdit* description_;
  QLineEdit* aec_;
  QLineEdit* hostname_;
  QLineEdit* port_;
  QLineEdit* copies_;
  QComboBox* mediumType_;
  QComboBox* destination_;
  QComboBox* magnification_;
  QComboBox* orientation_;
  QComboBox* trim_;
  QLineEdit* minDensity_;
  QLineEdit* maxDensity_;
  QLineEdit* emptyDensity_;
  QComboBox* borderDensity_;
};
