#pragma once
// Asks for the text of a new text note (dialog 238); the text is read after OK.
#include <string>

#include "platform/ui/Dialog.h"

class QLineEdit;

class CNoteTextDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 238;
  explicit CNoteTextDlg(plat::WindowBase* parent);

  std::wstring text;

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  QLineEdit* edit_;
};
