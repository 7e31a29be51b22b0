#pragma once
// The password prompt of the options dialog (dialog 215). OK keeps the typed text
// exactly as typed; the comparison is the caller's.
#include <string>

#include "platform/ui/Dialog.h"

class QLineEdit;

class CCPasswordDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 215;
  explicit CCPasswordDlg(plat::WindowBase* parent);

  /// The text typed before OK; empty before that. A secret: never log it.
  const std::wstring& TypedText() const { return typedText_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  QLineEdit* edit_;
  std::wstring typedText_;
};
