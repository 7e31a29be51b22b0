#pragma once
// A yes/no question of the caller (dialog 231); OK gives IDOK, Cancel IDCANCEL.
#include <string>

#include "platform/ui/Dialog.h"

class CConfirmDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 231;
  CConfirmDlg(std::wstring question, plat::WindowBase* parent);

 protected:
  /// The dialog's language texts, then the question (so it always shows).
  void OnInitDialog() override;

 private:
  std::wstring question_;
};
