#pragma once
// Names a measurement that has just been completed (dialog 227): name and remark, preset by
// the caller and read back after OK. The remark is kept on one line: each line break typed
// becomes one blank.
#include <string>

#include "platform/ui/Dialog.h"

class QLineEdit;
class QPlainTextEdit;

class CMeasureInfoDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 227;
  explicit CMeasureInfoDlg(plat::WindowBase* parent);

  std::wstring name;
  std::wstring remark;

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  QLineEdit* nameEdit_;
  QPlainTextEdit* remarkEdit_;
};
